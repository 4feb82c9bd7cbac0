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

/** Fetches a part from the host and reads it as the UTF-8 the host wrote (a leading U+FEFF stays). */
export async function fetchReplyPart(address: string): Promise<string> {
  const response = await fetch(address, { cache: 'no-store' });
  if (!response.ok) throw new Error(`the host answered ${response.status}`);
  return new TextDecoder('utf-8', { ignoreBOM: true }).decode(await response.arrayBuffer());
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
