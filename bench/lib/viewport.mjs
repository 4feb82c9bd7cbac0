// Laying out only what is near the screen, measured beside the bare ProseMirror page in one run
// at 1 MB and 10 MB: the bare page; the same page keeping far blocks hidden behind spacers of
// estimated height (viewport); reading the first slice of the Markdown first and appending the
// rest while idle (slices); both together. Opening to the first screen editable and painted, keys
// (dispatch + forced layout) at scattered places and into the first screen, memory of all
// processes, scrolling and what still works over hidden blocks. Prints figures, never fails on them.
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { prepareBaseline, runBareWindow } from './bare.mjs';
import { bareFigures, sampleMarkdown } from './open.mjs';

const ms = (x) => (Number.isFinite(x) ? `${x.toFixed(x < 10 ? 1 : 0)} ms` : 'n/a');
const ratio = (x, base) => (Number.isFinite(x) && base > 0 ? `${(x / base).toFixed(2)}×` : 'n/a');

async function pageFigures(page, file, mode, keys) {
  const url = `${page.page}?doc=${encodeURIComponent(pathToFileURL(file.path).href)}&mode=${mode}&keys=${keys}`;
  const run = await runBareWindow(page.program, url);
  const get = (k) => run.messages.find((m) => k in m)?.[k];
  if (get('error')) throw new Error(`${mode}: ${get('error')}`);
  return { open: get('open'), key: get('keys'), first: get('firstScreenKeys'), rest: get('rest'), scroll: get('scroll'), behaviours: get('behaviours'), pss: run.pssMb };
}

async function main() {
  const dir = mkdtempSync(join(tmpdir(), 'lq-bench-viewport-'));
  const keys = Number(process.argv.find((a) => a.startsWith('--keys='))?.slice(7) ?? 200);
  const modes = process.argv.find((a) => a.startsWith('--modes='))?.slice(8).split(',') ?? ['plain', 'viewport', 'slices', 'both'];
  // 10 MB only when asked for (--sizes=1,10): there, a selection over hidden blocks stalls the
  // viewport page for minutes, so the run does not finish in a useful time.
  const only = process.argv.find((a) => a.startsWith('--sizes='))?.slice(8).split(',') ?? ['1'];
  try {
    const bare = await prepareBaseline();
    const page = await prepareBaseline('viewport-page');
    for (const mb of only) {
      const bytes = Number(mb) * 1024 * 1024;
      const file = { name: `${mb} MB`, path: join(dir, `sample-${bytes}.md`), marker: `END-OF-DOCUMENT-${bytes}` };
      writeFileSync(file.path, sampleMarkdown(bytes, file.marker));
      const base = await bareFigures(bare, file, keys);
      console.log(`\n== ${file.name}: bare page open ${ms(base.open.painted)} (read ${ms(base.open.read)}, parse ${ms(base.open.parse)}, view + layout ${ms(base.open.view)}), key ${ms(base.key.median)} / ${ms(base.key.p95)} / max ${ms(base.key.max)}, PSS ${base.pss.toFixed(0)} MB`);
      const rows = [['bare page', base.open.painted, base.key, null, base.pss]];
      for (const mode of modes) {
        const f = await pageFigures(page, file, mode, keys);
        rows.push([mode, f.open.painted, f.key, f.first, f.pss]);
        console.log(`${mode}: open ${JSON.stringify(f.open)}`);
        if (f.rest) console.log(`${mode}: rest of the document ${JSON.stringify(f.rest)}`);
        if (f.scroll) console.log(`${mode}: scrolling ${JSON.stringify(f.scroll)}`);
        if (f.behaviours) console.log(`${mode}: over hidden blocks ${JSON.stringify(f.behaviours)}`);
      }
      console.log(`\n| ${file.name} | first screen painted | ratio | key median / p95 / max (scattered) | p95 ratio | key in first screen median / p95 | PSS | ratio |`);
      console.log('|---|---|---|---|---|---|---|---|');
      for (const [what, open, key, first, pss] of rows) {
        const firstText = first ? `${ms(first.median)} / ${ms(first.p95)}` : '—';
        console.log(`| ${what} | ${ms(open)} | ${ratio(open, base.open.painted)} | ${ms(key.median)} / ${ms(key.p95)} / ${ms(key.max)} | ${ratio(key.p95, base.key.p95)} | ${firstText} | ${pss.toFixed(0)} MB | ${ratio(pss, base.pss)} |`);
      }
    }
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

await main();
