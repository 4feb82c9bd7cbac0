// Long texts of host replies: the host sends them apart from the reply, as the bodies of
// one-time addresses of the app scheme the page fetches (a few parts at once), because WebKit
// hands a long string over inside a reply several times slower than the page reads a body.

/** Where one long text of a reply went: its place in the reply and the addresses of its parts. */
export interface ReplyText {
  /** Keys and indices from the reply down to the text; empty when the reply is the text. */
  at: (string | number)[];
  /** The parts, in order; each can be fetched once. */
  parts: string[];
}

/** Reads one part of a long text. */
export type ReplyPartFetcher = (address: string) => Promise<string>;

/**
 * Fetches a part from the host, decoded as UTF-8. XMLHttpRequest decodes the body while it arrives
 * (fetch's text() only at its end). Like every UTF-8 reading of a body it drops a leading U+FEFF as
 * a byte-order mark: the host serves a part that begins with U+FEFF with one more in front.
 */
export function fetchReplyPart(address: string): Promise<string> {
  return new Promise((resolve, reject) => {
    const request = new XMLHttpRequest();
    request.open('GET', address);
    request.onload = () =>
      request.status === 200 ? resolve(request.responseText) : reject(new Error(`the host answered ${request.status}`));
    request.onerror = () => reject(new Error('the request failed'));
    request.send();
  });
}

/**
 * `value` with each long text put back in its place. A part that cannot be read rejects with a
 * ReadFailed error that says which command's reply it was.
 */
export async function putBackReplyTexts(
  cmd: string,
  value: unknown,
  texts: ReplyText[],
  fetchPart: ReplyPartFetcher = fetchReplyPart,
): Promise<unknown> {
  let read: string[];
  try {
    read = await Promise.all(texts.map(async ({ parts }) => (await Promise.all(parts.map(fetchPart))).join('')));
  } catch (err) {
    const why = err instanceof Error ? err.message : String(err);
    throw Object.assign(new Error(`The text of the reply to ${cmd} could not be fetched: ${why}`), {
      kind: 'ReadFailed',
    });
  }
  texts.forEach(({ at }, i) => {
    if (at.length === 0) {
      value = read[i];
      return;
    }
    let holder = value as Record<string | number, unknown>;
    for (const key of at.slice(0, -1)) holder = holder[key] as Record<string | number, unknown>;
    holder[at[at.length - 1]] = read[i];
  });
  return value;
}
