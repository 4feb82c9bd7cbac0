import type { Node as PMNode } from '@tiptap/pm/model';
import { HTML_TAG_RE } from 'markdown-it/lib/common/html_re.mjs';
import { escapeHtml } from '../base/escapeHtml';
import type { MarkdownWriterState } from './MarkdownWriterState';
import { LINE_BREAK, destinationBeforeTitle } from './inlineWriting';

/**
 * A positive integer from an attribute value: an integer number above 0, or
 * a string of ASCII digits whose value is above 0; anything else gives null.
 */
export function parsePositiveInteger(value: unknown): number | null {
  if (typeof value === 'number') return Number.isInteger(value) && value > 0 ? value : null;
  if (typeof value === 'string' && /^[0-9]+$/.test(value)) {
    const n = parseInt(value, 10);
    return n > 0 && Number.isSafeInteger(n) ? n : null;
  }
  return null;
}

/**
 * Percent-encode the characters that cannot stand in a Markdown link
 * destination: controls, space, DEL and the six characters " ' ( ) < >.
 * Everything else, "%" and non-ASCII included, stays.
 */
export function percentEncodeLink(text: string): string {
  return text.replace(/[\u0000-\u0020\u007f"'()<>]/g, (c) => '%' + c.charCodeAt(0).toString(16).toUpperCase().padStart(2, '0'));
}

const ATTR = String.raw`[A-Za-z][A-Za-z0-9-]*(?:\s*=\s*(?:"[^"]*"|'[^']*'|[^\s"'=<>\x60]+))?`;
const SIZED_IMG = new RegExp(String.raw`^\s*<img((?:\s+${ATTR})*)\s*\/?>\s*$`, 'i');
const ONE_ATTR = new RegExp(String.raw`([A-Za-z][A-Za-z0-9-]*)(?:\s*=\s*("[^"]*"|'[^']*'|[^\s"'=<>\x60]+))?`, 'g');
const IMAGE_ATTRS = new Set(['src', 'alt', 'title', 'width', 'height']);

/** The attributes of a lone img tag that may become an image node, or null. */
export function imageTagAttributes(text: string): Map<string, string> | null {
  const m = SIZED_IMG.exec(text);
  if (!m) return null;
  const attrs = new Map<string, string>();
  for (const a of m[1].matchAll(ONE_ATTR)) {
    const name = a[1].toLowerCase();
    if (!IMAGE_ATTRS.has(name) || attrs.has(name)) return null;
    let value = a[2] ?? '';
    if (value.startsWith('"') || value.startsWith("'")) value = value.slice(1, -1);
    attrs.set(name, value);
  }
  return attrs;
}

/** Whether `text` is exactly one img tag with a source and a positive width or height. */
export function isSizedImageTag(text: string): boolean {
  const attrs = imageTagAttributes(text);
  if (!attrs || !attrs.has('src')) return false;
  return parsePositiveInteger(attrs.get('width') ?? '') !== null || parsePositiveInteger(attrs.get('height') ?? '') !== null;
}

/**
 * Escaped description text with the footnote references it holds ("[^1]")
 * written as references again: one whose label has a definition stays a
 * reference (its note is shown), any other reads back as the same text.
 */
function keepFootnoteReferences(escaped: string): string {
  return escaped.replace(/\\\[\^([^\s\\[\]]+)\\\]/g, '[^$1]');
}

/** A whole HTML tag, comment, declaration or processing instruction, where it stands. */
const TAG_HERE = new RegExp(HTML_TAG_RE.source.replace(/^\^/, ''), 'y');
/** Double brackets around a name, where they stand (read as a link to a page). */
const DOUBLE_BRACKETS_HERE = /\[\[[^[\]\n]+\]\]/y;

/**
 * The description of an image in Markdown. Renderers show a description as its text with the
 * backslash escapes left out ("\\<b>" shows as "b>"), so what reads back as itself is written as
 * it stands: an HTML tag (read as inline HTML, which the description shows as its source), double
 * brackets around a name and footnote references; the rest is escaped.
 */
export function descriptionMarkdown(alt: string, esc: (text: string) => string): string {
  let out = '';
  let plain = 0;
  for (let i = 0; i < alt.length; ) {
    const c = alt[i];
    let raw: RegExpExecArray | null = null;
    if (c === '<' || c === '[') {
      const pattern = c === '<' ? TAG_HERE : DOUBLE_BRACKETS_HERE;
      pattern.lastIndex = i;
      raw = pattern.exec(alt);
    }
    if (!raw) {
      i++;
      continue;
    }
    out += keepFootnoteReferences(esc(alt.slice(plain, i)));
    // An exclamation mark before the brackets would make an image of them.
    if (c === '[' && /(^|[^\\])(\\\\)*!$/.test(out)) out = out.slice(0, -1) + '\\!';
    out += raw[0];
    i += raw[0].length;
    plain = i;
  }
  return out + keepFootnoteReferences(esc(alt.slice(plain)));
}

/** Markdown writer of the image node: the image form, or an img tag when it has a size. */
export function serializeImage(state: MarkdownWriterState, node: PMNode): void {
  const src = percentEncodeLink(typeof node.attrs.src === 'string' ? node.attrs.src : '');
  const alt = typeof node.attrs.alt === 'string' ? node.attrs.alt : '';
  // A line break in the description shows as a space; written as one, it cannot end the block.
  const altLine = alt.replace(LINE_BREAK, ' ');
  const title = typeof node.attrs.title === 'string' ? node.attrs.title : '';
  const width = parsePositiveInteger(node.attrs.width);
  const height = parsePositiveInteger(node.attrs.height);
  if (width === null && height === null) {
    state.write(
      '![' + descriptionMarkdown(altLine, (text) => state.esc(text)) + '](' + destinationBeforeTitle(src, title) + (title ? ' "' + title.replace(/"/g, '\\"') + '"' : '') + ')',
    );
    return;
  }
  let tag = '<img';
  const parts: [string, string | number | null][] = [
    ['src', src],
    ['alt', alt],
    ['title', title],
    ['width', width],
    ['height', height],
  ];
  for (const [name, value] of parts) {
    // An empty alt="" says the image is decoration; it is kept like any other value. The tag
    // is read as an image only with a src, so an empty one is written too.
    if (value === null || (value === '' && name !== 'src' && !(name === 'alt' && node.attrs.alt === ''))) continue;
    tag += ` ${name}="${escapeHtml(String(value))}"`;
  }
  state.write(tag + '>');
}
