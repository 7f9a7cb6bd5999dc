# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian packages the program needs to build and run, and those its
# tests need besides. Sourced by run.sh and test.sh.
build_packages=(g++ cmake make pkg-config qt6-base-dev libxcb1-dev libfontconfig-dev qt6-translations-l10n
                fonts-liberation2 fonts-dejavu-core)
test_packages=(clang libclang-rt-14-dev xauth xvfb
               # the desktop tests: a Wayland compositor with XWayland and Qt's
               # Wayland platform; the accessibility bus and a client of it
               # (and the GL drivers weston recommends, for XWayland)
               weston xwayland qt6-wayland libgl1-mesa-dri x11-utils
               at-spi2-core dbus python3-pyatspi
               # the walk by keyboard with a screen reader: Orca, a voice for
               # its speech server; the fault notice and the window-manager
               # check on X11: two window managers, real input, the root
               # window read back
               orca speech-dispatcher-espeak-ng icewm openbox xdotool python3-xlib imagemagick
               # desktop colour schemes for the readability test
               qt6ct)

# Building and checking the Debian package (tests/package/check.sh), which
# also runs the packaged program under Xvfb through AT-SPI.
package_packages=(build-essential dpkg-dev debhelper lintian appstream desktop-file-utils librsvg2-bin
                  util-linux xauth xvfb at-spi2-core dbus python3-pyatspi)

# Building for Windows and testing the result under Wine (scripts/build-windows.sh).
windows_packages=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix ninja-build dpkg-dev xz-utils
                  nsis zip wine64 xvfb xauth icewm xdotool xclip x11-utils imagemagick locales)

# Building for the web browser and testing the result in Chromium
# (scripts/build-web.sh): Debian's emscripten with the node modules its tools
# load, the faces and Qt's texts compiled into the page, the icons drawn for
# the web app manifest, the zip; the suite and the walk in headless Chromium.
web_packages=(emscripten nodejs node-acorn ninja-build dpkg-dev xz-utils python3
              fonts-liberation2 fonts-dejavu-core fonts-dejavu-extra qt6-translations-l10n
              librsvg2-bin python3-fonttools zip brotli chromium python3-websocket)
