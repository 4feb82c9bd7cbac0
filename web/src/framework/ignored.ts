// Failures the page goes on without: a call whose result nothing needs (a watch, a menu check
// mark, the session write) may fail without the user being told, but never without a trace.

/** The rejection handler for `what`: logs the failure and resolves to undefined. */
export function ignoreFailure(what: string): (error: unknown) => void {
  return (error) => {
    console.warn(`[lumenquill] ignored: ${what} failed:`, describeFailure(error));
  };
}

/** A short text for a failure: an error kind from the host, an Error's message, or the value. */
export function describeFailure(error: unknown): string {
  if (error instanceof Error) return error.message;
  if (typeof error === 'object' && error !== null && 'kind' in error) return String((error as { kind: unknown }).kind);
  return String(error);
}
