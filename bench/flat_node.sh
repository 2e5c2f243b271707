# Sourced by the benchmarks. make_flat_node DIR: the example installation's
# files laid out flat in one node directory, so that relative names reach
# them with no drive mapping (SECURITY\ on line 25, MAIN\USERS on line 29).
make_flat_node() {  # dir
  local example="$root/examples/node/C/PCB"
  mkdir -p "$1/SECURITY" "$1/MAIN"
  cp "$example/NODE1/PCBOARD.SYS" "$example/NODE1/TIERCOPY.CFG" "$1/"
  awk '{ sub(/\r$/, "") } NR == 25 { $0 = "SECURITY\\" } NR == 29 { $0 = "MAIN\\USERS" } { printf "%s\r\n", $0 }' \
    "$example/NODE1/PCBOARD.DAT" > "$1/PCBOARD.DAT"
  cp "$example/GEN/"*.TXT "$1/SECURITY/"
  cp "$example/MAIN/USERS" "$1/MAIN/USERS"
}
