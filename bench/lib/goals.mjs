// The goals of large documents, each beside the bare page(s) measured in the same run, printed as
// one table: once on a quiet machine and once with CPU-heavy programs beside it, with the ratio of
// each loaded ratio to its quiet one. Keys are real X keys timed to the next drawn frame; opening
// is timed from the request to the first painted screen that takes a key. Prints figures, never
// fails on them.
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { wait } from '../../e2e/lib/steps.mjs';
import { closeInPage, openFollowed } from './largeOpen.mjs';
import { bareFirstKeys, programFirstKeys } from './firstKey.mjs';
import {
  bareRun,
  phaseText,
  placeFormatted,
  placeSource,
  programPssMb,
  programRealKeys,
  resetTabs,
  sampleMarkdown,
  switchToFormatted,
  switchToSource,
  withProgram,
} from './open.mjs';
import { load1, startCpuLoad } from './realKeys.mjs';

const sizes = { '100KB': 100 * 1024, '1MB': 1024 * 1024, '10MB': 10 * 1024 * 1024, '25MiB': 25 * 1024 * 1024 - 4096 };

/** The sample documents, each ending with its own marker (only the sizes asked for with --goal-sizes=100KB,1MB,10MB,25MiB). */
function goalFiles(dir) {
  const asked = process.argv.find((a) => a.startsWith('--goal-sizes='))?.slice(13).split(',');
  const files = {};
  for (const [name, bytes] of Object.entries(sizes)) {
    if (asked && !asked.includes(name)) continue;
    const marker = `END-OF-GOAL-DOCUMENT-${bytes}`;
    const path = join(dir, `goal-${name}.md`);
    writeFileSync(path, sampleMarkdown(bytes, marker));
    files[name] = { name: name.replace(/(\d)([A-Z])/, '$1 $2'), path, marker };
  }
  return files;
}

/**
 * The program on `file`: open followed to the whole text in (real keys into the first screen right
 * after it shows when `afterOpen`), PSS, real keys at the start, middle and end, PSS again; with
 * `source`, switching to source mode, real keys there and back; then closing the tab.
 */
async function programGoals(file, { afterOpen = false, keys = true, source = false } = {}) {
  let out = {};
  await withProgram(async (browser) => {
    await resetTabs(browser);
    const whileLoading = afterOpen ? async (b) => (out.afterOpen = await programRealKeys(b, placeFormatted, [0], { paced: false })) : null;
    out.open = await openFollowed(browser, file, whileLoading);
    await wait(500);
    out.pssOpened = programPssMb();
    if (keys) {
      out.real = await programRealKeys(browser, placeFormatted);
      out.pss = programPssMb();
    }
    if (source) {
      out.switchToSource = await switchToSource(browser);
      out.sourceReal = await programRealKeys(browser, placeSource);
      out.switchBack = await switchToFormatted(browser);
    }
    await wait(500);
    out.close = await browser.executeAsync(closeInPage);
    out.load = load1();
  });
  return out;
}

/** x typed as the first screen of `file` shows, then Ctrl+End: in the bare page, then in the program. */
async function firstKeys(baseline, file) {
  const bare = await bareFirstKeys(baseline, file);
  let ours = {};
  await withProgram(async (browser) => {
    await resetTabs(browser);
    ours = await programFirstKeys(browser, file);
    await wait(500);
    await browser.executeAsync(closeInPage);
  });
  return { bare, ours };
}

/** Every figure of the goals, measured once (with `loadProcs` CPU-heavy programs beside it). */
async function measurePass(files, baseline, sourceBaseline, loadProcs, say) {
  const stopLoad = startCpuLoad(loadProcs);
  const f = {};
  try {
    if (files['100KB']) {
      say('100 KB: bare page');
      f.bare100k = await bareRun(baseline, files['100KB'], 0);
      say('100 KB: LumenQuill');
      f.ours100k = await programGoals(files['100KB']);
    }
    if (files['1MB']) {
      say('1 MB: bare page');
      f.bare1m = await bareRun(baseline, files['1MB'], 0);
      say('1 MB: LumenQuill');
      f.ours1m = await programGoals(files['1MB']);
      say('1 MB: first keys, bare page and LumenQuill');
      f.first1m = await firstKeys(baseline, files['1MB']);
    }
    if (files['10MB']) {
      say('10 MB: bare page');
      f.bare10m = await bareRun(baseline, files['10MB'], 0);
      say('10 MB: bare CodeMirror 6 view');
      f.bareSource10m = await bareRun(sourceBaseline, files['10MB'], 0);
      say('10 MB: LumenQuill');
      f.ours10m = await programGoals(files['10MB'], { afterOpen: true, source: true });
      say('10 MB: first keys, bare page and LumenQuill');
      f.first10m = await firstKeys(baseline, files['10MB']);
    }
    if (files['25MiB']) {
      say('25 MiB: bare page');
      f.bare25m = await bareRun(baseline, files['25MiB'], 0, 0);
      say('25 MiB: LumenQuill');
      f.ours25m = await programGoals(files['25MiB'], { keys: false });
      say('25 MiB: first keys, bare page and LumenQuill');
      f.first25m = await firstKeys(baseline, files['25MiB']);
    }
  } finally {
    stopLoad();
  }
  return f;
}

const sec = (x) => `${(x / 1000).toFixed(2)} s`;
const msf = (x) => `${x.toFixed(0)} ms`;
const mb = (x) => `${x.toFixed(0)} MB`;

/**
 * The goals' rows from one pass: [goal, figure, baselines, ratio (figure / first baseline), met].
 * A goal is met by its limit: on the figure (`limit`) or on the ratio (`ratioLimit`).
 */
function goalRows(f) {
  const rows = [];
  const row = (goal, unit, ours = NaN, bases, { limit, ratioLimit } = {}) => {
    bases = bases.map(([name, v]) => [name, v ?? NaN]);
    const [base] = bases.filter(([, v]) => Number.isFinite(v)).map(([, v]) => v);
    const ratio = Number.isFinite(ours) && base > 0 ? ours / base : NaN;
    const met = !Number.isFinite(ours) ? 'n/a' : (limit === undefined || ours <= limit) && (ratioLimit === undefined || ratio <= ratioLimit) ? 'met' : 'not met';
    const show = (v) => (Number.isFinite(v) ? unit(v) : 'n/a');
    rows.push({ goal, value: ours, figure: show(ours), bases: bases.map(([name, v]) => `${name} ${show(v)}`).join(', ') || '—', ratio, met });
  };
  const place = (real, i) => real?.places?.[i]?.p95 ?? NaN;
  /** The first keys at one size: x typed as the first screen shows (and Ctrl+End, where `end` is its limit). */
  const firstKeyRows = (size, first, end) => {
    if (!first) return;
    const { bare: fb, ours: fo } = first;
    row(`${size}: x typed as the first screen shows → shown ≤ 200 ms`, msf, fo.firstKey, [['bare page, as it shows', fb.firstKey]], { limit: 200 });
    // Whether the rest was still coming in when Ctrl+End was pressed is in the details below the table.
    if (end) row(`${size}: Ctrl+End while loading → end shown ≤ ${sec(end)}`, msf, fo.end, [['bare page', fb.end]], { limit: end });
  };
  const { bare10m: b = {}, bareSource10m: bs = {}, ours10m: o = {} } = f;
  const names = ['start', 'middle', 'end'];
  if (f.ours10m) {
    row('10 MB: first screen painted, editable ≤ 1 s', sec, o.open?.firstScreen, [['bare page', b.open?.painted], ['CodeMirror 6', bs.open?.painted]], { limit: 1000 });
    names.forEach((where, i) => row(`10 MB: real key p95 at the ${where} ≤ 50 ms (burst)`, msf, place(o.real, i), [['bare page', place(b.real, i)]], { limit: 50 }));
    names.forEach((where, i) =>
      row(`10 MB: paced key p95 at the ${where} ≤ 1.0× bare (aim 50 ms)`, msf, place(o.real?.paced, i), [['bare page', place(b.real?.paced, i)]], { ratioLimit: 1.0 }),
    );
    row('10 MB: real key p95 right after opening ≤ 50 ms', msf, o.afterOpen?.p95 ?? NaN, [['bare page (start)', place(b.real, 0)]], { limit: 50 });
    firstKeyRows('10 MB', f.first10m, 1000);
    row('10 MB: longest frame gap after the first screen ≤ 200 ms', msf, o.open?.worstGap, [], { limit: 200 });
    row('10 MB: whole text in ≤ 1.0× bare full open', sec, o.open?.whole, [['bare page', b.open?.painted]], { ratioLimit: 1.0 });
    row('10 MB: closing the tab ≤ 0.5 s', sec, o.close, [], { limit: 500 });
    row('10 MB: PSS after opening ≤ 1.0× bare', mb, o.pssOpened, [['bare page', b.pssOpened ?? NaN]], { ratioLimit: 1.0 });
    row('10 MB: PSS after typing ≤ 1.0× bare', mb, o.pss, [['bare page', b.pss ?? NaN]], { ratioLimit: 1.0 });
    row('10 MB: source mode real key p95 ≤ 1.2× CodeMirror 6', msf, o.sourceReal?.p95 ?? NaN, [['CodeMirror 6', bs.real?.p95 ?? NaN]], { ratioLimit: 1.2 });
    row('10 MB: switching to source ≤ 1 s', sec, o.switchToSource, [['CodeMirror 6 open', bs.open?.painted]], { limit: 1000 });
    row('10 MB: switching back to formatted (after typing) ≤ 1 s', sec, o.switchBack?.shown, [], { limit: 1000 });
  }
  const { bare25m: b25 = {}, ours25m: o25 = {} } = f;
  if (f.ours25m) {
    row('25 MiB: first screen painted, editable ≤ 1.5 s', sec, o25.open?.firstScreen, [['bare page', b25.open?.painted]], { limit: 1500 });
    row('25 MiB: whole text in ≤ 2× bare full open', sec, o25.open?.whole, [['bare page', b25.open?.painted]], { ratioLimit: 2 });
    firstKeyRows('25 MiB', f.first25m);
  }
  const { bare1m: b1 = {}, ours1m: o1 = {} } = f;
  if (f.ours1m) {
    row('1 MB: open to first screen ≤ 1.0× bare', sec, o1.open?.firstScreen, [['bare page', b1.open?.painted]], { ratioLimit: 1.0 });
    firstKeyRows('1 MB', f.first1m);
    row('1 MB: longest frame gap after the first screen ≤ 200 ms', msf, o1.open?.worstGap, [], { limit: 200 });
    row('1 MB: whole text in ≤ 1.0× bare full open', sec, o1.open?.whole, [['bare page', b1.open?.painted]], { ratioLimit: 1.0 });
    row('1 MB: real key p95 ≤ 1.0× bare (burst)', msf, o1.real?.p95 ?? NaN, [['bare page', b1.real?.p95 ?? NaN]], { ratioLimit: 1.0 });
    row('1 MB: paced key p95 ≤ 1.0× bare', msf, o1.real?.paced?.p95 ?? NaN, [['bare page', b1.real?.paced?.p95 ?? NaN]], { ratioLimit: 1.0 });
    row('1 MB: PSS after opening ≤ 1.2× bare', mb, o1.pssOpened, [['bare page', b1.pssOpened]], { ratioLimit: 1.2 });
    row('1 MB: PSS after typing ≤ 1.2× bare', mb, o1.pss, [['bare page', b1.pss]], { ratioLimit: 1.2 });
  }
  if (f.ours100k) {
    const { bare100k: b100 = {}, ours100k: o100 = {} } = f;
    row('100 KB: open to first screen ≤ 1.2× bare', sec, o100.open?.firstScreen, [['bare page', b100.open?.painted]], { ratioLimit: 1.2 });
    row('100 KB: PSS after opening ≤ 1.2× bare', mb, o100.pssOpened, [['bare page', b100.pssOpened]], { ratioLimit: 1.2 });
    row('100 KB: real key p95 ≤ 1.2× bare (burst)', msf, o100.real?.p95 ?? NaN, [['bare page', b100.real?.p95 ?? NaN]], { ratioLimit: 1.2 });
    row('100 KB: paced key p95 ≤ 1.0× bare', msf, o100.real?.paced?.p95 ?? NaN, [['bare page', b100.real?.paced?.p95 ?? NaN]], { ratioLimit: 1.0 });
  }
  return rows;
}

const ratioText = (r) => (Number.isFinite(r) ? `${r.toFixed(2)}×` : 'n/a');

/** Prints `rows` as a Markdown table; `quiet` (the quiet pass's rows) adds the loaded / quiet column. */
function printRows(title, rows, quiet) {
  const head = ['goal', 'figure', 'bare baseline(s), same run', 'ratio', 'met?'];
  if (quiet) head.push('under load ratio / quiet ratio (≤ 1.2×)');
  const lines = rows.map((r) => {
    const cells = [r.goal, r.figure, r.bases, ratioText(r.ratio), r.met];
    if (quiet) {
      // Without a baseline, the figure under load against the quiet one.
      const q = quiet.find((x) => x.goal === r.goal);
      const [now, was, of] = Number.isFinite(r.ratio) ? [r.ratio, q?.ratio, ''] : [r.value, q?.value, ', of the figures'];
      const within = Number.isFinite(now) && was > 0 ? now / was : NaN;
      cells.push(Number.isFinite(within) ? `${within.toFixed(2)}× (${within <= 1.2 ? 'met' : 'not met'}${of})` : 'n/a');
    }
    return cells;
  });
  const widths = head.map((h, i) => Math.max(h.length, ...lines.map((c) => c[i].length)));
  const line = (c) => `| ${c.map((x, i) => x.padEnd(widths[i])).join(' | ')} |`;
  console.log(`\n${title}\n${line(head)}\n|${widths.map((w) => '-'.repeat(w + 2)).join('|')}|`);
  for (const c of lines) console.log(line(c));
}

/** The whole goals run: every goal quiet, then with `loadProcs` CPU-heavy programs beside it; both tables. */
export async function runGoals(dir, baseline, sourceBaseline, loadProcs) {
  const files = goalFiles(dir);
  const started = Date.now();
  // --quiet-only: leave out the pass under load.
  const passes = [['quiet', 0], [`under load (${loadProcs} CPU-heavy programs beside it)`, loadProcs]].slice(0, process.argv.includes('--quiet-only') ? 1 : 2);
  const results = [];
  for (const [name, procs] of passes) {
    const say = (what) => console.log(`… ${name}: ${what} (${((Date.now() - started) / 60000).toFixed(1)} min in, load average ${load1().toFixed(1)})`);
    const loadBefore = load1();
    const f = await measurePass(files, baseline, sourceBaseline, procs, say);
    const rows = goalRows(f);
    results.push(rows);
    printRows(`Goals, ${name}: load average ${loadBefore.toFixed(1)} at the start, ${load1().toFixed(1)} at the end`, rows, results.length > 1 ? results[0] : null);
    for (const [size, first] of [['1 MB', f.first1m], ['10 MB', f.first10m], ['25 MiB', f.first25m]]) {
      if (!first) continue;
      const { bare: fb, ours: fo } = first;
      const state = (loading) => (loading ? 'still loading' : 'all in');
      console.log(
        `${size} first keys: bare page open ${sec(fb.open?.painted ?? NaN)}, x ${msf(fb.firstKey)}, Ctrl+End ${msf(fb.end)}; LumenQuill first screen ${sec(fo.firstScreen)}, ` +
          `x ${msf(fo.firstKey)} (${state(fo.loadingAtKey)}), Ctrl+End ${msf(fo.end)} (${state(fo.loadingAtEnd)}), whole text in ${sec(fo.whole)}` +
          (fb.landed && fo.landed ? '' : ' — the x did not land at the start of the document: not figures of typing'),
      );
    }
    const o = f.ours10m;
    if (o?.real?.paced) console.log(`10 MB paced keys, medians of their phases: ${phaseText('bare page', f.bare10m?.real?.paced?.phases)}; ${phaseText('LumenQuill', o.real.paced.phases)}`);
    if (o) console.log(
      `10 MB details: key in the first screen shown ${sec(o.open?.key)}, whole text in ${sec(o.open?.whole)} (bare page open ${sec(f.bare10m.open?.painted)}), ` +
        `${o.open?.gapsOver200} frame gaps over 200 ms; real key medians start/middle/end ${o.real?.places.map((p) => msf(p.median)).join(' / ') ?? 'n/a'} (burst), ` +
        `${o.real?.paced?.places.map((p) => msf(p.median)).join(' / ') ?? 'n/a'} (paced; bare page ${f.bare10m.real?.paced?.places.map((p) => msf(p.median)).join(' / ') ?? 'n/a'}); ` +
          `back from source: formatted view shown ${sec(o.switchBack?.shown ?? NaN)}, its whole text in ${sec(o.switchBack?.whole ?? NaN)}`,
    );
  }
  console.log(`\nwhole run ${((Date.now() - started) / 60000).toFixed(1)} min`);
}
