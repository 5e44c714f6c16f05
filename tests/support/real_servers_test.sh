#!/usr/bin/env bash
# The server scripts end to end: two nginx instances side by side serve a file over
# HTTP and HTTPS (verified against the test authority); tinyproxy, with and without
# credentials, passes requests and CONNECT tunnels to the Python server; everything
# stops, and its ports close.
# usage: real_servers_test.sh TESTSERVER_DIR   (tools/testserver)
set -uo pipefail
tools=$(cd "$1" && pwd)
work=$(mktemp -d)
# shellcheck source=tools/testserver/lib.sh
source "$tools/lib.sh"
stop_all() {
  "$tools/nginx.sh" stop "$work/nginx1"
  "$tools/nginx.sh" stop "$work/nginx2"
  "$tools/tinyproxy.sh" stop "$work/proxy"
  "$tools/tinyproxy.sh" stop "$work/proxy-auth"
  "$tools/serverctl.sh" stop "$work/server"
}
trap 'stop_all; rm -rf "$work"' EXIT
failures=0 checks=0
check() {  # check NAME EXPECTED ACTUAL
  checks=$((checks + 1))
  if [ "$2" == "$3" ]; then echo "ok   $1"; else echo "FAIL $1: expected [$2], got [$3]"; failures=$((failures + 1)); fi
}
# Loopback only and bounded; a proxy only where -x names one (none from the environment).
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY no_proxy NO_PROXY
fetch() { curl -sS --max-time 20 "$@"; }
started() {  # started NAME COMMAND...: run a start command, its output is an env file
  if ! "$@" >/dev/null; then echo "FAIL $1 did not start"; exit 1; fi
}

mkdir -p "$work/root/sub"
python3 "$tools/qarto_test_server.py" --write-generated real 3000000 "$work/root/sub/file.bin"
md5=$(md5sum <"$work/root/sub/file.bin" | cut -d' ' -f1)
check "--write-generated and --print-md5 agree" "$md5" "$(python3 "$tools/qarto_test_server.py" --print-md5 real 3000000)"

# nginx: two instances, each on its own ports.
started "$tools/nginx.sh" start "$work/nginx1" "$work/root"
# The second one with extra server directives: a location of its own.
printf 'location = /extra { return 204; }\n' >"$work/extra.conf"
started "$tools/nginx.sh" start "$work/nginx2" "$work/root" "$work/extra.conf"
n1_http=$(env_value "$work/nginx1/nginx.env" NGINX_HTTP_PORT)
n1_https=$(env_value "$work/nginx1/nginx.env" NGINX_HTTPS_PORT)
n2_http=$(env_value "$work/nginx2/nginx.env" NGINX_HTTP_PORT)
check "nginx instances have their own ports" "yes" "$([ "$n1_http" != "$n2_http" ] && echo yes || echo no)"
check "nginx over HTTP" "$md5" "$(fetch "http://127.0.0.1:$n1_http/sub/file.bin" | md5sum | cut -d' ' -f1)"
check "nginx over HTTPS, verified" "$md5" \
  "$(fetch --cacert "$work/nginx1/ca.pem" "https://localhost:$n1_https/sub/file.bin" | md5sum | cut -d' ' -f1)"
check "nginx answers a range with 206" "206 1000" \
  "$(fetch -o /dev/null -w '%{http_code} %{size_download}' -r 1000-1999 "http://127.0.0.1:$n2_http/sub/file.bin")"
check "the second instance serves too" "$md5" "$(fetch "http://127.0.0.1:$n2_http/sub/file.bin" | md5sum | cut -d' ' -f1)"
check "nginx logs in its folder" "yes" "$(grep -q 'GET /sub/file.bin' "$work/nginx1/nginx-access.log" && echo yes || echo no)"
check "nginx logs the status, body bytes and range" "206 1000 \"bytes=1000-1999\"" \
  "$(grep -o '206 1000 "bytes=1000-1999"' "$work/nginx2/nginx-access.log")"
check "nginx takes extra server directives" "204" \
  "$(fetch -o /dev/null -w '%{http_code}' "http://127.0.0.1:$n2_http/extra")"

# tinyproxy in front of the Python server.
started "$tools/serverctl.sh" start "$work/server"
http=$(env_value "$work/server/server.env" HTTP_PORT)
https=$(env_value "$work/server/server.env" HTTPS_PORT)
started "$tools/tinyproxy.sh" start "$work/proxy"
started "$tools/tinyproxy.sh" start "$work/proxy-auth" user:secret
proxy=$(env_value "$work/proxy/tinyproxy.env" TINYPROXY_PORT)
proxy_auth=$(env_value "$work/proxy-auth/tinyproxy.env" TINYPROXY_PORT)
gen_md5=$(fetch "http://127.0.0.1:$http/_md5/real?size=3000000")
check "the server's MD5 is the generator's" "$md5" "$gen_md5"
check "through tinyproxy" "$md5" \
  "$(fetch -x "http://127.0.0.1:$proxy" "http://127.0.0.1:$http/gen/real?size=3000000&scenario=tp" | md5sum | cut -d' ' -f1)"
check "through tinyproxy, CONNECT to HTTPS" "$md5" \
  "$(fetch -x "http://127.0.0.1:$proxy" --cacert "$work/server/ca.pem" \
       "https://127.0.0.1:$https/gen/real?size=3000000&scenario=tp" | md5sum | cut -d' ' -f1)"
check "tinyproxy passed both" "2" \
  "$(grep -cE "GET http://127.0.0.1:$http/gen/real|CONNECT 127.0.0.1:$https" "$work/proxy/tinyproxy.log")"
check "the server counted both" "2 6000000" \
  "$(fetch "http://127.0.0.1:$http/_stats?scenario=tp" |
     python3 -c 'import json,sys; s=json.load(sys.stdin); print(len(s["requests"]), s["body_bytes"])')"
check "tinyproxy with credentials: 407 without" "407" \
  "$(fetch -o /dev/null -w '%{http_code}' -x "http://127.0.0.1:$proxy_auth" "http://127.0.0.1:$http/gen/a?size=10")"
check "tinyproxy with credentials: 200 with" "200" \
  "$(fetch -o /dev/null -w '%{http_code}' -x "http://user:secret@127.0.0.1:$proxy_auth" "http://127.0.0.1:$http/gen/a?size=10")"
check "a second start in the same folder is refused" "1" \
  "$("$tools/serverctl.sh" start "$work/server" >/dev/null 2>&1; echo $?)"

# Stopping: every process ends and its ports close.
pids=$(cat "$work"/*/*.env | sed -n 's/^\(NGINX_\|TINYPROXY_\)\?PID=//p' | tr '\n' ' ')
ports="$n1_http $n1_https $n2_http $http $https $proxy $proxy_auth"
stop_all
alive='' open=''
for pid in $pids; do is_running "$pid" && alive+="$pid "; done
for port in $ports; do (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && open+="$port "; done
check "every process stopped" "" "$alive"
check "every port closed" "" "$open"
check "no env file left" "" "$(ls "$work"/*/*.env 2>/dev/null)"

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
