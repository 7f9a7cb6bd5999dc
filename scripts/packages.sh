# The Debian packages the program needs to build and run, and those its
# tests need besides. Sourced by run.sh and test.sh.
build_packages=(g++ cmake make pkg-config qt6-base-dev libxcb1-dev libfontconfig-dev qt6-translations-l10n
                fonts-liberation2 fonts-dejavu-core)
test_packages=(clang libclang-rt-14-dev xauth xvfb)
