// Runs every e2e/*.test.mjs against the real program (under Xvfb: see
// scripts/run-e2e). Exit status 1 when any test fails.
import { existsSync, mkdirSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { runTests } from './lib/harness.mjs';
import { artifactsDir, programPath } from './lib/program.mjs';

if (!existsSync(programPath)) {
  console.error(`[e2e] the program is not built: ${programPath}`);
  process.exit(1);
}
mkdirSync(artifactsDir, { recursive: true });

const only = process.argv.slice(2);
const files = readdirSync(import.meta.dirname)
  .filter((f) => f.endsWith('.test.mjs'))
  .filter((f) => only.length === 0 || only.some((o) => f.includes(o)))
  .sort();

let failed = 0;
for (const f of files) {
  console.log(`[e2e] ${f}`);
  await import(pathToFileURL(join(import.meta.dirname, f)).href);
  failed += await runTests(f);
}
console.log(failed ? `[e2e] ${failed} failed` : '[e2e] all passed');
process.exit(failed ? 1 : 0);
