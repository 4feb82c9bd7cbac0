// A large text reaching the page as the reply of read_document, timed in the page.
import { callHostInPage } from '../../e2e/lib/program.mjs';

/** The ms each of `runs` reads of `path` took, from the call to a usable reply object. */
export async function readDocumentTimes(browser, path, runs = 3) {
  const times = [];
  for (let i = 0; i < runs; i++) {
    // Fetching the long text the reply names is part of the time.
    const r = JSON.parse(await browser.executeAsync(callHostInPage, 'read_document', { path }, 'content'));
    if (!r.ok) throw new Error(`read_document failed: ${JSON.stringify(r.error ?? r.thrown)}`);
    times.push(r.ms);
  }
  return times;
}
