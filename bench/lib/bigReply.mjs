// A large text reaching the page as the reply of read_document, timed in the page.

/** The ms each of `runs` reads of `path` took, from the call to a usable reply object. */
export async function readDocumentTimes(browser, path, runs = 3) {
  const times = [];
  for (let i = 0; i < runs; i++) {
    const r = JSON.parse(
      await browser.executeAsync(
        (path, done) => {
          const t0 = performance.now();
          window.webkit.messageHandlers.lq.postMessage({ cmd: 'read_document', args: JSON.stringify({ path }) }).then((reply) => {
            // A large reply comes as JSON text: reading it is part of the time.
            const value = reply.ok ? ('json' in reply ? JSON.parse(reply.json) : reply.value) : null;
            const t = performance.now() - t0;
            done(JSON.stringify({ t, ok: reply.ok, len: reply.ok ? value.content.length : 0, error: reply.error }));
          });
        },
        path,
      ),
    );
    if (!r.ok) throw new Error(`read_document failed: ${JSON.stringify(r.error)}`);
    times.push(r.t);
  }
  return times;
}
