// One console line per distinct fact: input the page ignores is noted without flooding the log.

const seen = new Set<string>();

/** Writes `message` once per `key` for the life of the page. */
export function logOnce(key: string, message: string): void {
  if (seen.has(key)) return;
  seen.add(key);
  console.warn(`[lumenquill] ${message}`);
}
