# The Debian package: `cpack -G DEB` in a build folder, after building. It holds what `cmake --install`
# puts under /usr: the terminal, DriverLaunch with its Drivers folder, the desktop entry, icon,
# metainfo and man page.
set(CPACK_PACKAGE_NAME "veskterm")
set(CPACK_PACKAGE_VENDOR "Tivane Osterby")
# A placeholder address until the maker names one (the Maintainer field needs name and address).
set(CPACK_PACKAGE_CONTACT "Vesk Terminal maintainers <veskterm@example.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Vesk Terminal, the Product Communication Terminal")
set(CPACK_PACKAGE_DESCRIPTION
    "Vesk Terminal talks to the maker's show-control products (video and audio players, show \
controllers, DMX lighting recorders and an Ethernet utility box) over a serial port, Ethernet (UDP) \
or USB. DriverLaunch, installed with it, gives the desktop user access to the products' USB \
interface.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR "DEB")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "electronics")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# The libraries the programs link, found by dpkg-shlibdeps, bring what is loaded at run time too: the
# X11 and offscreen platform plugins come with libqt6gui6, the SVG plugins with libqt6svg6. A
# Wayland-only desktop needs Qt's Wayland plugin.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "qt6-wayland")
# DriverLaunch installs its udev rule as root through pkexec (or sudo) and reloads udev.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pkexec | sudo, udev")

include(CPack)
