# The Debian package: `cpack -G DEB` in a build folder, after building. It holds what `cmake --install`
# puts under /usr: the terminal, DriverLaunch with its Drivers folder, the desktop entry, icon,
# metainfo and man page.
set(CPACK_PACKAGE_NAME "veskterm")
set(CPACK_PACKAGE_VENDOR "Tivane Osterby")
# A placeholder address until the maker names one (the Maintainer field needs name and address).
set(CPACK_PACKAGE_CONTACT "Vesk Terminal maintainers <veskterm@example.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Vesk Terminal, the Product Communication Terminal")
set(CPACK_PACKAGE_DESCRIPTION
    "Vesk Terminal talks to the maker's show-control products (video and audio players, show\n"
    "controllers, DMX lighting recorders and an Ethernet utility box) over a serial port, Ethernet\n"
    "(UDP) or USB. DriverLaunch, installed with it, gives the desktop user access to the products'\n"
    "USB interface.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR "DEB")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "electronics")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# The libraries the programs link come from dpkg-shlibdeps; what is loaded at run time is named here:
# the X11/Wayland platform plugins (the window) and the SVG plugins (the icons and product pictures).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6")
# DriverLaunch installs its udev rule as root through pkexec (or sudo) and reloads udev.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pkexec | sudo, udev")

include(CPack)
