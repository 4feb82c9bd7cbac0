// A wait for a pause in typing: it ends once a quiet time has passed since the last edit, however
// many edits came meanwhile, so work over the whole document runs at most once per pause.

/**
 * Runs `fn` once `delayMs` have passed both from now and from the last edit (`lastEditAt()`, in
 * `Date.now()` ms); answers a cancel.
 */
export function afterQuiet(delayMs: number, lastEditAt: () => number, fn: () => void): () => void {
  let timer: ReturnType<typeof setTimeout>;
  const check = () => {
    const quiet = Date.now() - lastEditAt();
    if (quiet < delayMs) timer = setTimeout(check, delayMs - quiet);
    else fn();
  };
  timer = setTimeout(check, delayMs);
  return () => clearTimeout(timer);
}
