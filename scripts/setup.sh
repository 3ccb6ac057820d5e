# Sourced by run.sh, test.sh and package.sh: installs the Debian packages that are missing.

# Under an empty environment (env -i) bash looks programs up in a path of its own that it does
# not export, and cmake, started without one, cannot find its own files: the standard one then.
if ! [[ -n ${PATH:-} && ${PATH@a} == *x* ]]; then
    export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
fi

# What building and running the program needs.
TALLIX_RUN_PACKAGES=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libxcb1-dev
    fonts-wine fonts-liberation
)
# What building the Debian packages needs (package.sh): the build dependencies of debian/control
# (package.sh checks that they are all here), with build-essential, which dpkg-checkbuilddeps
# requires of every package, and git, whose view of the tree is what the packages are built from.
TALLIX_PACKAGING_PACKAGES=(
    build-essential debhelper dpkg-dev git
    cmake ninja-build qt6-base-dev qt6-base-dev-tools libxcb1-dev librsvg2-bin
    libgtest-dev libgmock-dev qt6-base-private-dev qt6-wayland fonts-wine fonts-liberation
    poppler-utils
)
# What checking the packages needs: lintian and the validators of scripts/package-lint.sh, and
# the clean root of scripts/package-check.sh (debootstrap).
TALLIX_PACKAGE_CHECK_PACKAGES=(
    lintian desktop-file-utils appstream man-db
    debootstrap
)
# What the checks on Wayland need besides the toolkit's Wayland plugin, which the tests of the
# package build use too: weston and the headers of their module for it; mutter, nested in Xvfb.
TALLIX_WAYLAND_PACKAGES=(
    weston libweston-10-dev gcc pkg-config python3
    mutter
)
# What the web edition needs: the compiler to WebAssembly, Node, the minifier of the page's
# scripts and style sheet, the renderer of its app icons, the browsers for its tests (Firefox
# ESR on an X server, its keys by xdotool), and the PDF tools that read back what the page
# prints.
TALLIX_WEB_PACKAGES=(
    cmake ninja-build emscripten nodejs esbuild librsvg2-bin chromium firefox-esr xvfb xdotool
    poppler-utils
)
# What the accessibility checks need: the AT-SPI bus and its Python client, and the screen
# reader that the Orca check runs beside the program (procps: Orca and the check look for
# another Orca with pgrep).
TALLIX_ACCESSIBILITY_PACKAGES=(
    at-spi2-core python3-pyatspi dbus-daemon orca procps
)
# What the tests need besides (poppler-utils: pdftotext reads the printed review sheet back;
# icewm, a second window manager of the end-to-end check; ImageMagick reads the checks' shots;
# kwin, with its own title bar, for the kwin check).
TALLIX_TEST_PACKAGES=(
    "${TALLIX_RUN_PACKAGES[@]}"
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    qt6-base-private-dev poppler-utils
    xvfb xauth x11-utils xdotool openbox wmctrl libx11-dev libxcb1-dev libxcb-damage0-dev libxcb-xtest0-dev
    icewm imagemagick kwin-wayland kwin-style-breeze
    clang libclang-rt-14-dev
    g++-aarch64-linux-gnu qemu-user
    "${TALLIX_PACKAGING_PACKAGES[@]}"
    "${TALLIX_PACKAGE_CHECK_PACKAGES[@]}"
    "${TALLIX_WAYLAND_PACKAGES[@]}"
    "${TALLIX_WEB_PACKAGES[@]}"
    "${TALLIX_ACCESSIBILITY_PACKAGES[@]}"
)

tallix_install() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' \
            || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}
