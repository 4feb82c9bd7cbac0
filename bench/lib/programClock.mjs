// Times from starting the real program to a moment its host logs on its monotonic clock (the
// host logs such moments when LQ_BENCH_STARTUP is set).
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { programPath } from '../../e2e/lib/program.mjs';

/** Starts the program in a fresh home; answers the ms until it logs `what` ("first page call", "page load finished"). */
export async function msUntilHostLogs(what) {
  const home = mkdtempSync(join(tmpdir(), 'lq-bench-'));
  const pattern = new RegExp(`${what} at monotonic (\\d+) ns`);
  try {
    const started = process.hrtime.bigint();
    const child = spawn(programPath, [], {
      env: { ...process.env, HOME: home, XDG_CONFIG_HOME: join(home, '.config'), LQ_BENCH_STARTUP: '1' },
      stdio: ['ignore', 'ignore', 'pipe'],
    });
    try {
      return await new Promise((ok, fail) => {
        let err = '';
        const timer = setTimeout(() => fail(new Error(`no "${what}" within 30 s:\n${err}`)), 30000);
        child.stderr.on('data', (d) => {
          err += d;
          const m = pattern.exec(err);
          if (m) {
            clearTimeout(timer);
            ok(Number(BigInt(m[1]) - started) / 1e6);
          }
        });
      });
    } finally {
      child.kill();
    }
  } finally {
    rmSync(home, { recursive: true, force: true });
  }
}
