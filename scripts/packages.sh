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
# (scripts/build-web.sh, which installs them all; apt leaves recommended
# packages out, so each is named).
web_packages=(# Qt and the program for the browser: Debian's emscripten with
              # node and the node modules its tools load; Qt's source fetched
              # with apt, unpacked and patched
              emscripten nodejs node-acorn ninja-build dpkg-dev xz-utils patch python3
              # the faces and Qt's texts compiled into the page, the faces
              # cut to the page's characters and renamed (fontTools); Vera
              # is Qt's default face, the page's since Qt brings none
              fonts-liberation2 fonts-dejavu-core fonts-dejavu-extra ttf-bitstream-vera qt6-translations-l10n
              python3-fonttools
              # the icons drawn for the web app manifest, the zip, the sizes
              # of the download as a server compresses it
              librsvg2-bin zip brotli
              # the suite, the walk and the benchmarks in headless Chromium
              # through the DevTools protocol; screenshots compared
              chromium python3-websocket python3-pil
              # the walk in Firefox ESR (its WebDriver BiDi agent) and in
              # WebKitGTK (its WebDriver and MiniBrowser, through Selenium),
              # on an X display; WebKit's Russian made with localedef
              firefox-esr webkit2gtk-driver python3-selenium locales
              # the page heard through Orca: an X display of its own with a
              # window manager, the accessibility bus, Orca with a voice,
              # real keys
              xvfb xauth icewm dbus at-spi2-core orca speech-dispatcher-espeak-ng xdotool procps)
