import { Node } from '@tiptap/core';
import type { Node as PMNode } from '@tiptap/pm/model';
import { nodeWriters } from '../markdown/writerRules';
import { createSourceTextBlock } from '../nodes/sourceTextBlock';
import { setupRawHtml } from './rawHtmlRules';

/** A block of raw HTML, kept and shown as its source text. */
export const RawHtmlBlock = createSourceTextBlock({
  name: 'rawHtmlBlock',
  dataAttribute: 'data-raw-html',
  className: 'lq-raw-html',
  serialize: nodeWriters.rawHtmlBlock,
  setup: setupRawHtml,
});

/** One inline HTML tag (or comment, declaration…), kept and shown as its source text. */
export const RawHtmlInline = Node.create({
  name: 'rawHtmlInline',
  group: 'inline',
  inline: true,
  atom: true,
  selectable: true,
  addAttributes() {
    return {
      html: { default: '', parseHTML: (el) => el.textContent ?? '', renderHTML: () => ({}) },
    };
  },
  parseHTML() {
    return [{ tag: 'span[data-raw-html]' }];
  },
  renderHTML({ node }) {
    return ['span', { class: 'lq-raw-html-inline', 'data-raw-html': '' }, node.attrs.html ?? ''];
  },
  renderText({ node }) {
    return String(node.attrs.html ?? '');
  },
  extendNodeSchema() {
    return { leafText: (node: PMNode) => String(node.attrs.html ?? '') };
  },
  addStorage() {
    return { markdown: { serialize: nodeWriters.rawHtmlInline, parse: {} } };
  },
});
