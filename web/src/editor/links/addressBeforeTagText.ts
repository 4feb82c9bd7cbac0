// Where an address found in text stops when HTML tag text follows it.
import { find } from 'linkifyjs';

/**
 * The length of `address` before any tag text it ran into, `textAfter` being what follows it. HTML kept as text ("<a
 * href="http://host/p1"><p>para") puts an address right against the rest of a tag: the link
 * library reads `http://host/p1"><p>para` as one address. An address ends before the first `<`
 * or `>` (neither may stand in an address unescaped), and the quote that closed an attribute
 * right before that (with the slash of a tag that closes itself: `'/>`) goes with the tag.
 */
export function addressLengthBeforeTagText(address: string, textAfter = ''): number {
  const found = (address + textAfter.slice(0, 1)).search(/[<>]/);
  if (found < 0) return address.length;
  const cut = Math.min(found, address.length);
  const closing = /["']+\/?$/.exec(address.slice(0, cut));
  return cut - (closing ? closing[0].length : 0);
}

/** One link found in text: its text, target and place, as the link library gives them. */
export interface FoundLink {
  value: string;
  href: string;
  start: number;
  end: number;
}

/**
 * `link`, found at link.start–link.end of `text`, cut before any tag text it ran into, with the
 * target of what is left; null when what is left is no address of its own.
 */
export function linkBeforeTagText<L extends FoundLink>(link: L, text: string, defaultProtocol: string): L | null {
  const length = addressLengthBeforeTagText(link.value, text.slice(link.end));
  if (length === link.value.length) return link;
  const value = link.value.slice(0, length);
  const whole = find(value, { defaultProtocol }).find((l) => l.isLink && l.start === 0 && l.end === value.length);
  return whole ? { ...link, value, href: whole.href, end: link.start + length } : null;
}
