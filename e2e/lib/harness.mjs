import { isDeepStrictEqual } from 'node:util';

// A small test harness: named tests run one after another, failures counted.
const tests = [];

export function test(name, fn) {
  tests.push({ name, fn });
}

export function assert(cond, message) {
  if (!cond) throw new Error(message);
}

export function assertEqual(actual, expected, what) {
  if (!isDeepStrictEqual(actual, expected))
    throw new Error(`${what}: expected ${JSON.stringify(expected)}, got ${JSON.stringify(actual)}`);
}

export async function runTests(file) {
  let failed = 0;
  // LQ_E2E_TEST limits a run to the tests whose name holds that text.
  const only = process.env.LQ_E2E_TEST;
  for (const { name, fn } of tests.splice(0)) {
    if (only && !name.includes(only)) continue;
    const started = Date.now();
    try {
      await fn();
      console.log(`  ok   ${name} (${Date.now() - started} ms)`);
    } catch (err) {
      failed++;
      console.log(`  FAIL ${name}\n       ${String(err?.stack ?? err).split('\n').join('\n       ')}`);
    }
  }
  return failed;
}
