#!/usr/bin/env bash
# Makes the updater's test build in MAIN_BUILD/update-test: once, a test CA, another CA that the
# program does not trust, server certificates for 127.0.0.1 from both, and two minisign key pairs;
# on every run, a free port; then the build with the test host, key and CA, which compiles only the
# build settings and links against the main build. Usage: prepare.sh MAIN_BUILD
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
main=$(realpath "$1")
out="$main/update-test"
keys="$out/keys"
mkdir -p "$keys"
cd "$keys"

# A CA and a server certificate for 127.0.0.1 signed by it: NAME.pem, NAME.key, NAME-server.pem, ...
make_ca() {
  local name=$1
  [ -f "$name-server.pem" ] && return
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 3650 \
    -subj "/CN=Varek $name CA" -keyout "$name.key" -out "$name.pem" 2>/dev/null
  openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj "/CN=127.0.0.1" \
    -keyout "$name-server.key" -out "$name-server.csr" 2>/dev/null
  printf 'subjectAltName=IP:127.0.0.1\nextendedKeyUsage=serverAuth\nbasicConstraints=CA:FALSE\n' >"$name-server.ext"
  openssl x509 -req -in "$name-server.csr" -CA "$name.pem" -CAkey "$name.key" -CAcreateserial -days 3650 \
    -extfile "$name-server.ext" -out "$name-server.pem" 2>/dev/null
}
make_ca test
make_ca rogue
for pair in update other; do
  [ -f "$pair.pub" ] || minisign -G -W -f -p "$pair.pub" -s "$pair.key" >/dev/null
done

# A port outside the range the system hands out for outgoing connections.
port=$(python3 -c '
import random, socket
for _ in range(200):
    port = random.randrange(20000, 32000)
    with socket.socket() as s:
        try:
            s.bind(("127.0.0.1", port))
        except OSError:
            continue
    print(port)
    break
')
echo "$port" >port

cmake -S "$here" -B "$out" -DVAREK_MAIN_BUILD="$main" -DVAREK_UPDATE_HOST="127.0.0.1:$port" \
  -DVAREK_UPDATER_PUBKEY="$(base64 -w0 update.pub)" -DVAREK_UPDATER_CA_FILE="$keys/test.pem" >/dev/null
cmake --build "$out" -j"$(nproc)"
