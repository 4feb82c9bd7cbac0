import { Node } from '@tiptap/core';
import type { Node as PMNode } from '@tiptap/pm/model';
import type MarkdownIt from 'markdown-it';
import type StateInline from 'markdown-it/lib/rules_inline/state_inline.mjs';
import { onceFor } from '../markdown/markdownItOnce';
import { nodeWriters } from '../markdown/writerRules';

/** What a wikilink shows: its alias when it has one, else its target. */
export function wikilinkText(node: PMNode): string {
  return node.attrs.alias != null ? String(node.attrs.alias) : String(node.attrs.target ?? '');
}

/**
 * "[[target]]" or "[[target|alias]]". The text between the brackets may not
 * be empty nor hold a bracket or a line break; an escaped bar separates
 * like a plain one. Scans no further than the end of the line.
 */
function wikilinkRule(state: StateInline, silent: boolean): boolean {
  const src = state.src;
  const start = state.pos;
  if (src.charCodeAt(start) !== 0x5b || src.charCodeAt(start + 1) !== 0x5b) return false;
  let close = -1;
  for (let i = start + 2; i < state.posMax; i++) {
    const c = src.charCodeAt(i);
    if (c === 0x5b || c === 0x0a) return false;
    if (c === 0x5d) {
      if (src.charCodeAt(i + 1) !== 0x5d || i + 1 >= state.posMax) return false;
      close = i;
      break;
    }
  }
  if (close <= start + 2) return false;
  if (!silent) {
    const inner = src.slice(start + 2, close).replace(/\\\|/g, '|');
    const bar = inner.indexOf('|');
    const token = state.push('wikilink', '', 0);
    token.meta = bar < 0 ? { target: inner, alias: null } : { target: inner.slice(0, bar), alias: inner.slice(bar + 1) };
  }
  state.pos = close + 2;
  return true;
}

export function setupWikilinks(md: MarkdownIt): void {
  onceFor(md, 'wikilink', () => {
    md.inline.ruler.before('link', 'wikilink', wikilinkRule);
  });
}

/** A link to another note by name, "[[target|alias]]": an atom. */
export const Wikilink = Node.create({
  name: 'wikilink',
  group: 'inline',
  inline: true,
  atom: true,
  selectable: true,
  addAttributes() {
    return {
      target: { default: '', parseHTML: (el) => el.getAttribute('data-target') ?? '', renderHTML: () => ({}) },
      alias: { default: null, parseHTML: (el) => el.getAttribute('data-alias'), renderHTML: () => ({}) },
    };
  },
  parseHTML() {
    return [{ tag: 'a[data-wikilink]' }];
  },
  renderHTML({ node }) {
    const attrs: Record<string, string> = { class: 'lq-wikilink', 'data-wikilink': '', 'data-target': node.attrs.target ?? '' };
    if (node.attrs.alias != null) attrs['data-alias'] = node.attrs.alias;
    return ['a', attrs, wikilinkText(node)];
  },
  renderText({ node }) {
    return wikilinkText(node);
  },
  extendNodeSchema() {
    return { leafText: (node: PMNode) => wikilinkText(node) };
  },
  addStorage() {
    return {
      markdown: {
        serialize: nodeWriters.wikilink,
        parse: {
          setup(md: MarkdownIt) {
            setupWikilinks(md);
          },
        },
      },
    };
  },
});
