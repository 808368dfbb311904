# Sourced by build-windows.sh and test-windows.sh (with `build` and `die` set): how Wine is
# found and how its runs are set up.

# Wine's loader: Debian's wine64 package puts it outside PATH when the wine wrapper
# package (a recommendation) is not installed.
find_wine() {
  wine=$(command -v wine64 || true)
  [ -n "$wine" ] || wine=/usr/lib/wine/wine64
  [ -x "$wine" ] || die "no wine64 found"
  wineserver=$(command -v wineserver || true)
  [ -n "$wineserver" ] || wineserver=/usr/lib/wine/wineserver
  [ -x "$wineserver" ] || die "no wineserver found"
}

# Wine set up to run headless: no display (no X server needed), no debug channels, no offer
# to install Wine's .NET and HTML engines (it would wait for an answer), and the private
# prefix under the Windows build directory. Wine keeps Windows names in the Unix locale's
# encoding: in the C locale (a bare chroot, a service) names beyond ASCII are lost, so the
# runs take UTF-8, which every glibc has.
wine_environment() {
  unset DISPLAY WAYLAND_DISPLAY
  WINEPREFIX=$build/wine-prefix
  WINEDEBUG=-all
  WINEDLLOVERRIDES='mscoree,mshtml='
  LC_ALL=C.UTF-8
  export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES LC_ALL
}
