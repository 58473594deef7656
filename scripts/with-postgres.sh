#!/usr/bin/env bash
# Runs a command beside a throw-away PostgreSQL cluster on loopback. The
# command finds it in CORVANE_TEST_POSTGRES; the cluster is stopped and
# removed afterwards, whether the command failed or not.
set -euo pipefail

bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
work=$(mktemp -d /tmp/corvane-pg.XXXXXX)
chmod 755 "$work"

# initdb refuses to run as root: the cluster then belongs to the postgres user,
# who runs the server's commands from the cluster's folder.
owner=()
if [[ $(id -u) -eq 0 ]]; then
    chown postgres: "$work"
    owner=(runuser -u postgres --)
fi
as_owner() { (cd "$work" && "${owner[@]}" "$@"); }

stop() {
    as_owner "$bin/pg_ctl" -D "$work/data" -m immediate stop >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap stop EXIT

as_owner "$bin/initdb" -D "$work/data" -U corvane --auth=trust -E UTF8 --locale=C.UTF-8 >/dev/null

port_in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
started=
for port in $(seq 55432 55532); do
    port_in_use "$port" && continue
    if as_owner "$bin/pg_ctl" -D "$work/data" -l "$work/server.log" -w -t 60 \
        -o "-c listen_addresses=127.0.0.1 -p $port -k $work -c fsync=off" start >/dev/null; then
        started=$port
        break
    fi
done
if [[ -z "$started" ]]; then
    echo "PostgreSQL could not be started:" >&2
    cat "$work/server.log" >&2 || true
    exit 1
fi

export CORVANE_TEST_POSTGRES="postgresql://corvane@127.0.0.1:$started/postgres"
"$@"
