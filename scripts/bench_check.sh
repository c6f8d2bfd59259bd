#!/usr/bin/env bash
# The speed check: builds the benchmarks in a Release folder of their own, runs those that
# bench/goals.md names, several rounds, and compares the smallest figure of each with its
# goal there. Fails, naming every figure over its goal (or not measured), when one is. A
# developer's check, not CI's: timings on a shared machine say little; run it on a quiet one
# before landing a change to src/.
#
#   bash scripts/bench_check.sh [--build-dir DIR] [--rounds N] [--only KEY,...] [--cpus N]
#                               [--jobs N] [--no-build] [--doc | --doc-only]
#
# --build-dir  the Release folder (build-bench)           --rounds  rounds of each benchmark (3)
# --only       the goals' keys to check (all)             --jobs    build jobs (6)
# --cpus       pin each benchmark program to the N cores that were idlest just before it
#              starts (8; 0: no pinning)
# --no-build   use the programs as they are
# --doc        write the figures with the date, the commit and the machine into
#              docs/performance.md ("Benchmarks", between its bench_check marks)
# --doc-only   only write the last run's figures (DIR/bench_check/last.json) there
# The raw results stay in DIR/bench_check/.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=build-bench
rounds=3
only=""
cpus=8
jobs=6
build=1
doc=0
while [[ $# -gt 0 ]]; do
  case "$1" in
    --build-dir) build_dir="$2"; shift 2 ;;
    --rounds) rounds="$2"; shift 2 ;;
    --only) only="$2"; shift 2 ;;
    --cpus) cpus="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --no-build) build=0; shift ;;
    --doc) doc=1; shift ;;
    --doc-only) doc=2; build=0; shift ;;
    *) echo "bench_check: unknown argument $1" >&2; exit 2 ;;
  esac
done

if [[ $doc -ne 0 && -n "$only" ]]; then
  echo "bench_check: --doc writes the whole table; leave out --only" >&2
  exit 2
fi

# The programs the goals name, in the table's order.
mapfile -t programs < <(python3 - "$only" <<'EOF'
import sys
only = set(k for k in sys.argv[1].split(',') if k)
seen = []
for line in open('bench/goals.md', encoding='utf-8'):
    cells = [c.strip() for c in line.strip().strip('|').split('|')]
    if len(cells) != 7 or cells[0] in ('key', '') or cells[0].startswith('-'):
        continue
    if only and cells[0] not in only:
        continue
    if cells[3] not in seen:
        seen.append(cells[3])
print('\n'.join(seen))
EOF
)
if [[ ${#programs[@]} -eq 0 ]]; then
  echo "bench_check: no goal matches --only $only" >&2
  exit 2
fi

if [[ $build -eq 1 && $doc -ne 2 ]]; then
  source scripts/ccache_env.sh
  if [[ ! -f "$build_dir/build.ninja" ]]; then
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUNOKA_DEBUG_INFO=lines \
      -DLUNOKA_BENCH_IN_ALL=OFF -DLUNOKA_BUILD_TESTS=OFF >/dev/null
  fi
  # The build's output goes to a log; its end is shown when it fails.
  mkdir -p "$build_dir/bench_check"
  if ! ninja -C "$build_dir" -j "$jobs" "${programs[@]}" >"$build_dir/bench_check/build.log" 2>&1; then
    tail -n 40 "$build_dir/bench_check/build.log" >&2
    echo "bench_check: the build failed (whole log: $build_dir/bench_check/build.log)" >&2
    exit 2
  fi
  echo "bench_check: built in $build_dir (log: $build_dir/bench_check/build.log)"
fi

exec python3 - "$build_dir" "$rounds" "$only" "$cpus" "$doc" <<'EOF'
import datetime, json, os, re, subprocess, sys, time

build_dir, rounds, only, cpus = sys.argv[1], int(sys.argv[2]), sys.argv[3], int(sys.argv[4])
doc, doc_only = sys.argv[5] != '0', sys.argv[5] == '2'
only = set(k for k in only.split(',') if k)

goals = []
for line in open('bench/goals.md', encoding='utf-8'):
    cells = [c.strip() for c in line.strip().strip('|').split('|')]
    if len(cells) != 7 or cells[0] in ('key', '') or cells[0].startswith('-'):
        continue
    key, work, anchor, program, pattern, measure, goal = cells
    if only and key not in only:
        continue
    m = re.match(r'≤\s*([0-9.]+)\s*(×|ms)$', goal)
    if not m:
        sys.exit(f'bench_check: the goal of {key} is not "≤ N×" or "≤ N ms": {goal}')
    goals.append(dict(key=key, work=work, anchor=anchor, program=program,
                      pattern=pattern.strip('`'), measure=measure, goal=goal,
                      limit=float(m.group(1)), unit=m.group(2), figures=[]))

def cpu_times():
    times = {}
    for line in open('/proc/stat'):
        if line.startswith('cpu') and line[3].isdigit():
            f = line.split()
            values = list(map(int, f[1:]))
            times[int(f[0][3:])] = (values[3] + values[4], sum(values))
    return times

def idlest(count):
    """The `count` cores that were idlest over the last second."""
    a = cpu_times()
    time.sleep(1)
    b = cpu_times()
    idle = {c: (b[c][0] - a[c][0]) / max(1, b[c][1] - a[c][1]) for c in a}
    return sorted(sorted(idle, key=lambda c: -idle[c])[:count])

def load():
    return float(open('/proc/loadavg').read().split()[0])

def in_ms(value, unit):
    return value * {'ns': 1e-6, 'us': 1e-3, 'ms': 1.0, 's': 1e3}[unit]

out_dir = os.path.join(build_dir, 'bench_check')
os.makedirs(out_dir, exist_ok=True)
programs = []
for g in goals:
    if g['program'] not in programs:
        programs.append(g['program'])
loads = []
last = None
if doc_only:
    last = json.load(open(os.path.join(out_dir, 'last.json'), encoding='utf-8'))
    for g in goals:
        f = last['figures'].get(g['key'])
        if f:
            g['figures'] = [(f['figure'], f['load'])]
else:
    for r in range(1, rounds + 1):
        for program in programs:
            mine = [g for g in goals if g['program'] == program]
            path = os.path.join(build_dir, 'bench', program)
            result = os.path.join(out_dir, f'{program}.{r}.json')
            command = [path, '--benchmark_filter=' + '|'.join(g['pattern'] for g in mine),
                       '--benchmark_out=' + result, '--benchmark_out_format=json']
            pinned = ''
            if cpus > 0 and cpus < os.cpu_count():
                cores = idlest(cpus)
                pinned = ','.join(map(str, cores))
                command = ['taskset', '-c', pinned] + command
            before = load()
            print(f'round {r}: {program}' + (f' on cores {pinned}' if pinned else '') +
                  f', load {before:.1f}', flush=True)
            run = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                 text=True, timeout=3600)
            after = load()
            loads += [before, after]
            if run.returncode != 0 or not os.path.exists(result) or os.path.getsize(result) == 0:
                print(f'  {program} failed ({run.returncode}): {run.stderr.strip()[-400:]}')
                continue
            benches = json.load(open(result)).get('benchmarks', [])
            for g in mine:
                for b in benches:
                    if b.get('run_type', 'iteration') != 'iteration' or not re.search(g['pattern'], b['name']):
                        continue
                    if b.get('error_occurred'):
                        print(f"  {g['key']}: {b.get('error_message', 'error')}")
                        continue
                    if g['measure'] == 'real_time':
                        value = in_ms(b['real_time'], b.get('time_unit', 'ns'))
                    elif g['measure'] in b:
                        value = float(b[g['measure']])
                    else:
                        print(f"  {g['key']}: no counter {g['measure']} in {b['name']}")
                        continue
                    g['figures'].append((value, (before + after) / 2))

def shown(value, unit):
    return f'{value:.2f}×' if unit == '×' else f'{value:.1f} ms'

over = []
rows = []
print()
print(f"{'key':<18} {'figure':>10} {'goal':>10}  {'load':>5}  rounds")
for g in goals:
    if not g['figures']:
        over.append(f"{g['key']}: not measured")
        rows.append((g, None, None))
        print(f"{g['key']:<18} {'—':>10} {g['goal']:>10}  {'':>5}  none: NOT MEASURED")
        continue
    best, at = min(g['figures'])
    every = ', '.join(shown(v, g['unit']) for v, _ in g['figures']) if not doc_only else ''

    bad = best > g['limit']
    if bad:
        over.append(f"{g['key']}: {shown(best, g['unit'])} over its goal {g['goal']} ({g['work']})")
    rows.append((g, best, at))
    print(f"{g['key']:<18} {shown(best, g['unit']):>10} {g['goal']:>10}  {at:5.1f}  {every}" +
          ('  OVER' if bad else ''))

commit = subprocess.run(['git', 'rev-parse', '--short', 'HEAD'], capture_output=True,
                        text=True).stdout.strip()
dirty = subprocess.run(['git', 'status', '--porcelain', '--untracked-files=no'],
                       capture_output=True, text=True).stdout.strip()
stamp = datetime.datetime.now().strftime('%Y-%m-%d %H:%M')
machine = (f"{os.cpu_count()} cores, load {min(loads):.1f}–{max(loads):.1f} (one-minute average)"
           if loads else f"{os.cpu_count()} cores")
pinning = f", each program on the {cpus} idlest cores" if 0 < cpus < os.cpu_count() else ''
if doc_only:
    summary = last
    stamp, rounds = last['date'], last['rounds']
else:
    summary = {'date': stamp, 'commit': commit + (' with changes' if dirty else ''),
               'machine': machine + pinning, 'rounds': rounds,
               'figures': {g['key']: {'figure': best, 'load': at, 'goal': g['goal'],
                                      'rounds': [v for v, _ in g['figures']]}
                           for g, best, at in rows if best is not None}}
    json.dump(summary, open(os.path.join(out_dir, 'last.json'), 'w'), indent=1,
              ensure_ascii=False)

if doc:
    lines = [f"Last run of `scripts/bench_check.sh`: {stamp}, commit {summary['commit']}, "
             f"{summary['machine']}, the smallest of {rounds} rounds.", '',
             '| key | work | anchor | goal | figure | load |', '|---|---|---|---|---|---|']
    for g, best, at in rows:
        figure = '—' if best is None else shown(best, g['unit'])
        if best is not None and best > g['limit']:
            figure = f'**{figure}**'
        lines.append(f"| {g['key']} | {g['work']} | {g['anchor']} | {g['goal']} | {figure} | "
                     f"{'' if at is None else f'{at:.1f}'} |")
    path = 'docs/performance.md'
    text = open(path, encoding='utf-8').read()
    begin, end = '<!-- bench_check begin -->', '<!-- bench_check end -->'
    if begin not in text or end not in text:
        sys.exit(f'bench_check: {path} has no {begin} … {end} block')
    head, rest = text.split(begin, 1)
    _, tail = rest.split(end, 1)
    open(path, 'w', encoding='utf-8').write(head + begin + '\n' + '\n'.join(lines) + '\n' + end + tail)
    print(f'\nwritten into {path}')

print()
if over:
    print('bench_check: FAILED, over its goal:')
    for line in over:
        print('  ' + line)
    sys.exit(1)
print(f'bench_check: every figure within its goal ({len(rows)})')
EOF
