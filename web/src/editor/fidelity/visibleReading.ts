import MarkdownIt from 'markdown-it';
import { unescapeAll } from 'markdown-it/lib/common/utils.mjs';
import type Token from 'markdown-it/lib/token.mjs';
import footnotePlugin from 'markdown-it-footnote';
import taskListPlugin from 'markdown-it-task-lists';
import { setupWikilinks } from '../nodes/wikilink';
import { setupEmptyTaskItems } from '../markdown/emptyTaskItems';

// What a reader of a Markdown file sees, as stock markdown-it (with the
// plugins the editor reads with: footnotes and task lists) shows it, in a
// form where the dialect's deliberate choices ("-" bullets, "#" headings,
// fenced code, joined paragraph lines, "*" emphasis, tight task lists, img
// tags in the writer's attribute order, percent-encoded addresses, double
// brackets read as wikilinks, a task box alone as an empty task item, inline
// footnotes as text) look alike. Comparing the reading of a file
// with the reading of what the editor saved tells what saving changed.

const md = new MarkdownIt({ html: true }).use(footnotePlugin).use(taskListPlugin);
setupWikilinks(md);
setupEmptyTaskItems(md);
// The dialect reads "^[...]" as text, not as a footnote.
md.inline.ruler.disable('footnote_inline');
// From here on a lookup of a link definition is a link using it (see `definitionsEnv`).
md.core.ruler.after('block', 'definitions_read', (state) => {
  state.env.definitionsRead = true;
});

const WORD = /[\p{L}\p{N}]+/gu;
const HTML_ADDRESS = /\b(href|src)\s*=\s*("([^"]*)"|'([^']*)'|([^\s>]+))/gi;

/** A frontmatter block at the top (up to the first closing line), which the editor keeps as source text and renderers do not show as Markdown. */
const FRONTMATTER = /^[ \t]*---\n([\s\S]*?\n)??[ \t]*---(?:\n|$)/;

export interface VisibleReading {
  /** The blocks in a canonical form, one string each. */
  blocks: string[];
  /** Link addresses (Markdown links and href attributes of HTML). */
  links: string[];
  /** Image sources (Markdown images and src attributes of HTML). */
  images: string[];
  /** Every word (letters and digits) a reader can see, code and HTML source included. */
  words: string[];
  /** The link reference definitions, as label, address and title (the first of each label, which is the one that counts). */
  definitions: string[];
  /** Those of `definitions` that no link or image uses: what shows of them is nothing, the file still holds them. */
  unusedDefinitions: string[];
  /** The labels of the footnotes shown at the end, in order. */
  footnotes: string[];
}

/**
 * An env whose link definitions note every lookup after the blocks are read (by a link or an
 * image naming the label).
 */
function definitionsEnv(): { env: Record<string, unknown>; used: Set<string> } {
  const used = new Set<string>();
  const env: Record<string, unknown> = {};
  env.references = new Proxy({} as Record<string, unknown>, {
    get(target, key) {
      if (env.definitionsRead && typeof key === 'string' && key in target) used.add(key);
      return Reflect.get(target, key);
    },
  });
  return { env, used };
}

/**
 * An img tag with its attributes in one order and quoted alike (the editor
 * writes sized images in its own order, with double quotes); renderers show
 * these forms alike.
 */
function sortedImgTag(html: string): string {
  if (!/^<img\s/i.test(html)) return html;
  const attributes = (html.match(/[\w-]+(?:\s*=\s*(?:"[^"]*"|'[^']*'|[^\s>]+))?/g) ?? [])
    .slice(1)
    .map((a) => a.replace(/\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+))$/, (_m, d, s, u) => `="${d ?? s ?? u}"`))
    .sort();
  return '<img ' + attributes.join(' ') + '>';
}

/**
 * The paragraph tokens of the items of task lists: the editor writes task
 * lists tight whatever the source (a deliberate choice), so whether their
 * items' paragraphs show as such is not counted.
 */
function taskListParagraphs(tokens: Token[]): Set<Token> {
  const hidden = new Set<Token>();
  const lists: { level: number; task: boolean; paragraphs: Token[] }[] = [];
  for (let i = 0; i < tokens.length; i++) {
    const t = tokens[i];
    const list = lists[lists.length - 1];
    if (t.type === 'bullet_list_open' || t.type === 'ordered_list_open') lists.push({ level: t.level, task: false, paragraphs: [] });
    else if (t.type === 'bullet_list_close' || t.type === 'ordered_list_close') {
      // The footnote plugin moves definitions, so an opening may be missing.
      if (list?.task) for (const p of list.paragraphs) hidden.add(p);
      lists.pop();
    } else if (list && (t.type === 'paragraph_open' || t.type === 'paragraph_close') && t.level === list.level + 2) {
      list.paragraphs.push(t);
    } else if (list && t.type === 'list_item_open' && t.level === list.level + 1 && (t.attrGet('class') ?? '').includes('task-list-item')) {
      list.task = true;
    } else if (list && t.type === 'inline' && t.level === list.level + 3 && tokens[i - 2]?.type === 'list_item_open' && /^\[[ xX]\]\s*$/.test(t.content)) {
      // A box alone, which the plugin leaves as text, is an empty task item to the editor.
      list.task = true;
    }
  }
  return hidden;
}

const EMPTY_INLINE = 'inline ';

/** What markdown-it's reading of `src` shows: its blocks in a canonical form, addresses, sources, words. */
export function visibleReading(src: string): VisibleReading {
  // Line endings as markdown-it reads them (the editor writes the file's own ones back).
  src = src.replace(/\r\n?/g, '\n');
  const frontmatter = FRONTMATTER.exec(src);
  const { env, used } = definitionsEnv();
  const tokens = md.parse(frontmatter ? src.slice(frontmatter[0].length) : src, env);
  const tight = taskListParagraphs(tokens);
  const result: VisibleReading = {
    blocks: frontmatter ? ['frontmatter ' + (frontmatter[1] ?? '')] : [],
    links: [],
    images: [],
    words: [],
    definitions: [],
    unusedDefinitions: [],
    footnotes: [],
  };
  // Reading the definitions here is no use of them.
  env.definitionsRead = false;
  const references = env.references as Record<string, { href: string; title: string }>;
  for (const label of Object.keys(references)) {
    const { href, title } = references[label];
    const definition = `[${label}]: <${address(href)}> "${title}"`;
    result.definitions.push(definition);
    if (!used.has(label)) result.unusedDefinitions.push(definition);
  }
  const words = (text: string) => {
    for (const w of text.match(WORD) ?? []) result.words.push(w);
  };
  const htmlAddresses = (html: string) => {
    for (const m of html.matchAll(HTML_ADDRESS)) {
      (m[1].toLowerCase() === 'src' ? result.images : result.links).push(m[3] ?? m[4] ?? m[5]);
    }
  };
  for (let i = 0; i < tokens.length; i++) {
    const t = tokens[i];
    if (t.type === 'inline') {
      const form = inlineForm(t.children ?? [], result, words, htmlAddresses);
      // A paragraph of nothing but white space shows nothing, neither does its (hidden or shown) paragraph.
      if (form === EMPTY_INLINE && tokens[i - 1]?.type === 'paragraph_open') continue;
      result.blocks.push(form);
    } else if (t.type === 'fence' || t.type === 'code_block') {
      const language = t.type === 'fence' ? unescapeAll(t.info).trim().split(/\s+/)[0] : '';
      result.blocks.push(`code ${language}\n${t.content.replace(/\n$/, '')}`);
      words(t.content);
    } else if (t.type === 'html_block') {
      // Indentation before the first tag shows nothing.
      result.blocks.push('html ' + sortedImgTag(t.content.trim()));
      words(t.content);
      htmlAddresses(t.content);
    } else if (t.type === 'paragraph_open' || t.type === 'paragraph_close') {
      if (!t.hidden && !tight.has(t)) result.blocks.push(t.type);
    } else {
      const attrs = (t.attrs ?? []).filter(([k]) => k === 'start' || k === 'style').map(([k, v]) => `${k}=${v}`);
      if (t.type === 'footnote_open' || t.type === 'footnote_ref') attrs.push(`label=${t.meta?.label}`);
      if (t.type === 'footnote_open') result.footnotes.push(String(t.meta?.label));
      result.blocks.push([t.type, t.tag, ...attrs].join(' '));
    }
  }
  result.blocks = result.blocks.filter((b, i, all) => !(b === 'paragraph_open' && all[i + 1] === 'paragraph_close') && !(b === 'paragraph_close' && all[i - 1] === 'paragraph_open'));
  return result;
}

/** The text an image shows in place of itself (an escaped or entity character counts as the character). */
function altText(children: Token[]): string {
  let text = '';
  for (const c of children) {
    if (c.type === 'image') text += altText(c.children ?? []);
    else if (c.type === 'softbreak' || c.type === 'hardbreak') text += '\n';
    else if (c.type === 'text' || c.type === 'text_special' || c.type === 'code_inline' || c.type === 'html_inline') text += c.content;
    else if (c.type === 'wikilink') text += `[[${c.meta.target}${c.meta.alias == null ? '' : `|${c.meta.alias}`}]]`;
  }
  return text;
}

function wikilinkShown(c: Token): string {
  return c.meta.alias ?? c.meta.target;
}

/**
 * Link and image addresses as a browser takes them: the writer percent-encodes
 * spaces, controls, quotes, parentheses and angle brackets.
 */
function address(url: string): string {
  return url.replace(/%(2[0278-9]|3[ce]|[01][0-9a-f]|7f)/gi, (_m, hex: string) => String.fromCharCode(parseInt(hex, 16)));
}

/**
 * The inline content as runs of text with the formatting each shows;
 * whitespace is folded, the same mark nested in itself shows once, and a link
 * inside a link is the one that shows (browsers close the outer one).
 */
function inlineForm(children: Token[], result: VisibleReading, words: (text: string) => void, htmlAddresses: (html: string) => void): string {
  const active: string[] = [];
  const links: { mark: string; href: string; content: boolean; joined: boolean }[] = [];
  // The link just closed, when nothing came after it yet: the same link right after it shows as one.
  let justClosed: string | null = null;
  const runs: { key: string; text: string }[] = [];
  let shown = '';
  const key = () => {
    const link = links[links.length - 1];
    return [...new Set(link ? [...active, link.mark] : active)].sort().join(',');
  };
  const push = (text: string, marks = key(), keepSpace = false) => {
    if (links.length) links[links.length - 1].content = true;
    // Whitespace at the edge of a mark looks the same inside or outside it (but for code, which has a background).
    for (const piece of keepSpace ? [text] : text.split(/(\s+)/)) {
      if (!piece) continue;
      const pieceKey = !keepSpace && /^\s+$/.test(piece) ? '' : marks;
      const last = runs[runs.length - 1];
      if (last && last.key === pieceKey) last.text += piece;
      else runs.push({ key: pieceKey, text: piece });
    }
  };
  for (const c of children) {
    const closed: string | null = justClosed;
    justClosed = null;
    switch (c.type) {
      case 'text':
      case 'text_special':
        push(c.content);
        shown += c.content;
        break;
      case 'softbreak':
        push(' ');
        shown += ' ';
        break;
      case 'hardbreak':
        push('\u21b5', 'br');
        shown += ' ';
        break;
      case 'code_inline':
        push(c.content, [key(), 'code'].filter(Boolean).join(','), true);
        shown += c.content;
        break;
      case 'link_open': {
        const href = address(c.attrGet('href') ?? '');
        if (links.length) links[links.length - 1].content = true;
        const mark = `link(${href} ${c.attrGet('title') ?? ''})`;
        links.push({ mark, href, content: false, joined: mark === closed });
        break;
      }
      case 'link_close': {
        const link = links.pop();
        if (!link) break;
        // A link around nothing but another link shows nothing of its own.
        if (!link.joined && (!link.content || runs.some((r) => r.key.split(',').includes(link.mark)))) result.links.push(link.href);
        justClosed = link.mark;
        if (!link.content) runs.push({ key: key() ? `${key()},${link.mark}` : link.mark, text: '' });
        break;
      }
      case 'image': {
        const src = address(c.attrGet('src') ?? '');
        result.images.push(src);
        const alt = altText(c.children ?? []);
        words(alt);
        push(`[image ${src} ${alt} ${c.attrGet('title') ?? ''}]`, 'image');
        shown += ' ';
        break;
      }
      case 'html_inline':
        push(sortedImgTag(c.content), 'html');
        words(c.content);
        htmlAddresses(c.content);
        break;
      case 'footnote_ref':
        push(`[^${c.meta?.label}]`, 'footnote');
        shown += ' ';
        break;
      case 'wikilink':
        push(`[[${c.meta.target}|${c.meta.alias}]]`, 'wikilink');
        shown += ' ' + wikilinkShown(c) + ' ';
        break;
      default:
        // Emphasis opening or closing between two links of one address shows nothing between them.
        justClosed = closed;
        if (c.nesting === 1) active.push(c.tag);
        else if (c.nesting === -1) {
          const at = active.lastIndexOf(c.tag);
          if (at >= 0) active.splice(at, 1);
        }
    }
  }
  words(shown);
  const form = runs.map((r) => (r.key ? `{${r.key}:${r.key.includes('code') ? r.text : r.text.replace(/\s+/g, ' ')}}` : r.text.replace(/\s+/g, ' '))).join('');
  // White space after a task box shows alike whether it is there or not; line breaks with nothing
  // after them in their block show nothing (the writer leaves them out), nor does white space
  // starting the line after a line break.
  return 'inline ' + form.replace(/(type="checkbox">\}) /g, '$1').replace(/(?:\s*\{br:\u21b5+\})+\s*$/, '').replace(/(\{br:\u21b5+\})\s+/g, '$1').trim();
}

/** The items of `before` missing from `after`, counted as multisets. */
export function lost(before: string[], after: string[]): string[] {
  const left = new Map<string, number>();
  for (const x of after) left.set(x, (left.get(x) ?? 0) + 1);
  const missing: string[] = [];
  for (const x of before) {
    const n = left.get(x) ?? 0;
    if (n > 0) left.set(x, n - 1);
    else missing.push(x);
  }
  return missing;
}

/** The first block that differs, as a short report ("" when the blocks are the same). */
export function firstDifference(a: string[], b: string[]): string {
  for (let i = 0; i < Math.max(a.length, b.length); i++) {
    if (a[i] !== b[i]) {
      return `block ${i}:\n    was: ${JSON.stringify(a[i])?.slice(0, 300)}\n    now: ${JSON.stringify(b[i])?.slice(0, 300)}`;
    }
  }
  return '';
}
