#!/usr/bin/env bash
# Writes the host's files of the example installations as the host itself
# writes them: PCBOARD.DAT (198 lines, CR LF), PCBOARD.SYS (one 128-byte
# record for the caller on line) and USERS (400-byte records, no header).
# examples/node is one node, C:\PCB\NODE1, with the security directory
# C:\PCB\GEN\; examples/nodes three, each with a security directory of its
# own, C:\PCB\NODEn\SEC\. All share the users file C:\PCB\MAIN\USERS.
#
#   example-host-files.sh    rewrites the files under examples/
#
# Offsets count from 0; integers are little-endian; texts are padded with
# blanks; floating-point counters are 0, whose bytes are all zero.
set -euo pipefail
cd "$(dirname "$0")/.."

# Field writers on a file made of zero bytes.
text() {  # file offset length value
  printf '%-*s' "$3" "$4" | head -c "$3" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}
bytes() {  # file offset value... (each 0 to 255)
  local file=$1 offset=$2 escaped=""
  shift 2
  for value in "$@"; do escaped+=$(printf '\\%03o' "$value"); done
  printf "$escaped" | dd of="$file" bs=1 seek="$offset" conv=notrunc status=none
}
int16() { bytes "$1" "$2" $(($3 & 255)) $((($3 >> 8) & 255)); }
int32() { bytes "$1" "$2" $(($3 & 255)) $((($3 >> 8) & 255)) $((($3 >> 16) & 255)) $((($3 >> 24) & 255)); }
zeros() { head -c "$2" /dev/zero >"$1"; }  # file length

# The users: record number, name, city, password, level, times on, the
# conferences registered in (bit n for conference n), sysop's comment.
users=(
  "1|ALICE HARBOUR|PORT HOPE, ON|SECRET1|110|412|15|Sysop"
  "2|MARY MEMBER|COBOURG, ON|SECRET2|20|57|7|Registered 12-03-93"
  "3|VICTOR VISITOR|BELLEVILLE, ON|SECRET3|10|3|1|New caller"
  "4|SAM SUPPORT|TRENTON, ON|SECRET4|50|130|15|Support staff"
  "5|LOCKED OUT|NOWHERE|SECRET5|0|9|0|Locked out 11-30-94"
)
# Minutes a day by level, as the host's PWRD file would grant them.
minutes_for() { case $1 in 110) echo 999 ;; 50) echo 120 ;; 20) echo 60 ;; 10) echo 30 ;; *) echo 0 ;; esac; }

users_file() {  # path
  local file=$1 tmp
  tmp=$(mktemp)
  : >"$file"
  for entry in "${users[@]}"; do
    IFS='|' read -r number name city password level times conferences comment <<<"$entry"
    zeros "$tmp" 400
    text "$tmp" 0 25 "$name"
    text "$tmp" 25 24 "$city"
    text "$tmp" 49 12 "$password"
    text "$tmp" 61 13 "905-555-01$((number + 9))"        # business or data phone
    text "$tmp" 74 13 "905-555-02$((number + 9))"        # home or voice phone
    text "$tmp" 87 6 "941221"                            # last date on, YYMMDD
    text "$tmp" 93 5 "22:14"                             # last time on
    text "$tmp" 98 1 "N"                                 # expert mode
    text "$tmp" 99 1 "Z"                                 # default protocol
    bytes "$tmp" 100 0                                   # packed flags
    text "$tmp" 101 6 "941221"                           # date of the last file scan
    bytes "$tmp" 107 "$level"                            # security level
    int16 "$tmp" 108 "$times"                            # times on
    bytes "$tmp" 110 23                                  # page length
    int16 "$tmp" 111 $((times / 4))                      # uploads
    int16 "$tmp" 113 $((times / 2))                      # downloads
    # 115: bytes downloaded today, floating point: 0
    text "$tmp" 123 30 ""                                # the caller's comment
    text "$tmp" 153 30 "$comment"                        # the sysop's comment
    int16 "$tmp" 183 0                                   # minutes on today
    text "$tmp" 185 6 "951231"                           # subscription expiry, YYMMDD
    bytes "$tmp" 191 $((level == 110 ? 110 : level == 0 ? 0 : 10))  # expired level
    bytes "$tmp" 192 0                                   # last conference
    bytes "$tmp" 193 "$conferences" 0 0 0 0              # registered in
    bytes "$tmp" 198 $((conferences & 1)) 0 0 0 0        # registered in when expired
    bytes "$tmp" 203 "$conferences" 0 0 0 0              # selected for scans
    # 208, 216: total bytes down and up, floating point: 0
    text "$tmp" 224 1 "N"                                # marked for deletion
    # 225: last message read in conferences 0 to 39, floating point: 0
    int32 "$tmp" 385 "$number"                           # record in USERS.INF
    # 389 to 399: reserved, zero
    cat "$tmp" >>"$file"
  done
  rm -f "$tmp"
}

pcboard_sys() {  # path record node
  local file=$1 record=$2 node=$3 entry
  entry=${users[record - 1]}
  IFS='|' read -r _ name _ password level _ conferences _ <<<"$entry"
  local minutes
  minutes=$(minutes_for "$level")
  zeros "$file" 128
  text "$file" 0 2 "-1"                                  # display on
  text "$file" 2 2 " 0"                                  # printer off
  text "$file" 4 2 " 0"                                  # page bell off
  text "$file" 6 2 "-1"                                  # caller alarm on
  text "$file" 8 1 " "                                   # sysop next: no
  text "$file" 9 2 "-1"                                  # error-corrected connection
  text "$file" 11 1 "Y"                                  # graphics
  text "$file" 12 1 "A"                                  # available for node chat
  text "$file" 13 5 "38400"                              # port speed
  text "$file" 18 5 "14400"                              # connect speed
  int16 "$file" 23 "$record"                             # user record number
  text "$file" 25 15 "${name%% *}"                       # first name
  text "$file" 40 12 "$password"
  int16 "$file" 52 $((22 * 60 + 14))                     # logged on, minutes after midnight
  int16 "$file" 54 0                                     # minutes used today before this call
  text "$file" 56 5 "22:14"                              # logged on
  int16 "$file" 61 "$minutes"                            # minutes allowed
  int16 "$file" 63 1024                                  # kilobytes allowed to download
  bytes "$file" 65 0                                     # conference in
  bytes "$file" 66 "$conferences" 0 0 0 0                # conferences joined
  bytes "$file" 71 "$conferences" 0 0 0 0                # conferences scanned
  int16 "$file" 76 0                                     # conference time added
  int16 "$file" 78 0                                     # upload credit, minutes
  text "$file" 80 4 ""                                   # language: the default
  text "$file" 84 25 "$name"
  int16 "$file" 109 "$minutes"                           # minutes left
  bytes "$file" 111 "$node"                              # node number
  text "$file" 112 5 "04:00"                             # event time
  text "$file" 117 2 " 0"                                # event active: no
  text "$file" 119 2 " 0"                                # slide event: no
  # 121: memorised message number, floating point: 0
  text "$file" 125 1 "$node"                             # COM port
  text "$file" 126 2 ""                                  # reserved
}

# PCBOARD.DAT of a node: security directory, node number, number of nodes.
pcboard_dat() {  # path security-directory node network
  local sec=$2 node=$3 network=$4
  local ports=(0 3F8 2F8 3E8) irqs=(0 4 3 4)
  {
    printf '%s\n' \
      '*** PCBoard Version 14.5 data file ***' 'ALICE HARBOUR' 'LANTERN' -1 0
    for _ in $(seq 6 23); do echo 110; done             # the sysop levels
    printf '%s\n' 'C:\PCB\HELP\' "$sec" 'C:\PCB\CHAT\' 'C:\PCB\TEXT\' 'C:\PCB\INDEX\' \
      'C:\PCB\MAIN\USERS' 'C:\PCB\MAIN\CALLERS' 'C:\PCB\MAIN\CNAMES' 'C:\PCB\MAIN\PWRD' \
      'C:\PCB\MAIN\FSEC' 'C:\PCB\MAIN\UPSEC' 'C:\PCB\MAIN\TCAN' 'C:\PCB\GEN\WELCOME' \
      'C:\PCB\GEN\NEWUSER' 'C:\PCB\GEN\CLOSED' 'C:\PCB\GEN\WARNING' 'C:\PCB\GEN\EXPIRED' \
      'C:\PCB\MAIN\USERNET.DAT' 'C:\PCB\GEN\CNFN' 'C:\PCB\GEN\NEWREG' 'C:\PCB\MAIN\NEWASK' \
      'C:\PCB\MAIN\PCBPROT.DAT' 'C:\PCB\GEN\DOWNLOAD.TXT' 'C:\PCB\GEN\LOGOFF' \
      'C:\PCB\MAIN\LOGOFF.ANS' 'C:\PCB\MAIN\PCBML.DAT' 'C:\PCB\GEN\GRPCHAT'
    # 51 to 67: the modem
    printf '%s\n' 45 "COM$node" 38400 -1 'ATZ' 'ATH1M0' 0 0 -1 -1 -1 0 0 0 -1 '00:00' '23:59'
    # 68 to 90: switches, news, keyboard timeout, network
    printf '%s\n' 0 0 0 0 0 0 0 0 0 0 -1 -1 0 0 -1 0 0 -1 -1 1 0 5 "$network"
    # 91 to 96: node number, network and chat timing, board name, file viewer
    printf '%s\n' "$node" 30 15 'The Harbour Light' 'C:\PCB\PCBVIEW.BAT' 'ZIP'
    printf '%s\n' 'ATH0' 'ATZ' '' '' '' '' '' '' '' ''  # function keys 1 to 10
    # 107 to 120: conferences, messages, colours, event, uploads, printer, free space
    printf '%s\n' 'Main Board' 3 99 7 0 0 '04:00' 5 0 0 4 0 1 2048
    # 121 to 153: the level of each caller command
    for level in 10 10 10 10 10 10 10 10 10 10 10 10 10 10 10 10 10 10 10 10 10 10 10 20 10 10 \
      20 10 10 10 10 10 20; do echo "$level"; done
    printf '%s\n' 'C:\PCB\GEN\PCBCOLOR.DAT'
    # 155 to 163: modem and screen
    printf '%s\n' 2400 2 1 "${irqs[node]}" "${ports[node]}" -1 32 -1 -1
    # 164 to 198
    printf '%s\n' 110 -1 0 -1 0 365 32000 2000 5 110 20 0 0 110 0 "C:\\PCB\\NODE$node\\TMP\\" \
      'C:\PCB\MAIN\USERS.INF' 0 30 0 10 20 "C:\\PCB\\NODE$node\\PCBCAP" -1 0 '08:00' '22:00' \
      -1 -1 -1 0 -1 0 0 3
  } | sed 's/$/\r/' >"$1"
  [ "$(wc -l <"$1")" = 198 ] || { echo "$1: $(wc -l <"$1") lines, not 198" >&2; exit 1; }
}

users_file examples/node/C/PCB/MAIN/USERS
pcboard_dat examples/node/C/PCB/NODE1/PCBOARD.DAT 'C:\PCB\GEN\' 1 0
pcboard_sys examples/node/C/PCB/NODE1/PCBOARD.SYS 2 1

users_file examples/nodes/C/PCB/MAIN/USERS
for node in 1 2 3; do
  pcboard_dat "examples/nodes/C/PCB/NODE$node/PCBOARD.DAT" "C:\\PCB\\NODE$node\\SEC\\" "$node" -1
  pcboard_sys "examples/nodes/C/PCB/NODE$node/PCBOARD.SYS" $((node + 1)) "$node"
done
echo "host files written under examples/"
