# Sourced: ordinary_user prints the name of the ordinary user that root runs
# permission-bound work as (TIERCOPY_DOS_USER, tiercopy-dos by default),
# making it when it is missing; another process may be making it at once.
ordinary_user() {
  local user=${TIERCOPY_DOS_USER:-tiercopy-dos}
  for _ in 1 2 3 4 5; do
    id "$user" >/dev/null 2>&1 && break
    useradd --system --no-create-home --shell /usr/sbin/nologin "$user" 2>/dev/null || sleep 1
  done
  id "$user" >/dev/null 2>&1 || { echo "cannot make the user $user" >&2; return 2; }
  printf '%s\n' "$user"
}

# Lets every user pass through the folders above a path, as an ordinary user must to reach it.
open_way_to() {  # path
  local above
  above=$(dirname "$(realpath "$1")")
  while [ "$above" != / ]; do
    [ "$(( 0$(stat -c %a "$above") & 1 ))" = 1 ] || chmod o+x "$above"
    above=$(dirname "$above")
  done
}
