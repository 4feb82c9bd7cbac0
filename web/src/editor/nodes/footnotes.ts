import { Node } from '@tiptap/core';
import type MarkdownIt from 'markdown-it';
import { nodeWriters } from '../markdown/writerRules';
import { setupFootnotes } from '../markdown/footnoteReader';

/** The footnote label, read from "data-footnote-label"; each node writes it itself. */
const labelAttribute = {
  default: null,
  parseHTML: (el: HTMLElement) => el.getAttribute('data-footnote-label'),
  renderHTML: () => ({}),
};

/** A reference to a footnote, "[^label]": an atom showing its label in brackets. */
export const FootnoteReference = Node.create({
  name: 'footnoteReference',
  group: 'inline',
  inline: true,
  atom: true,
  selectable: true,
  addAttributes() {
    return { label: labelAttribute };
  },
  parseHTML() {
    return [{ tag: 'sup[data-footnote-ref]' }];
  },
  renderHTML({ node }) {
    const label = node.attrs.label ?? '';
    return ['sup', { class: 'lq-footnote-ref', 'data-footnote-ref': '', 'data-footnote-label': label }, `[${label}]`];
  },
  extendNodeSchema() {
    return { leafText: () => '' };
  },
  addStorage() {
    return { markdown: { serialize: nodeWriters.footnoteReference, parse: {} } };
  },
});

/**
 * A footnote's definition, "[^label]: text": the blocks of the note, most
 * often a paragraph first, but a quotation or a list may open it too.
 */
export const FootnoteDefinition = Node.create({
  name: 'footnoteDefinition',
  group: 'block',
  content: 'block+',
  defining: true,
  isolating: true,
  addAttributes() {
    return { label: labelAttribute };
  },
  parseHTML() {
    return [{ tag: 'div[data-footnote-definition]' }];
  },
  renderHTML({ node }) {
    return [
      'div',
      { class: 'lq-footnote-definition', 'data-footnote-definition': '', 'data-footnote-label': node.attrs.label ?? '' },
      0,
    ];
  },
  addStorage() {
    return {
      markdown: {
        serialize: nodeWriters.footnoteDefinition,
        parse: {
          setup(md: MarkdownIt) {
            setupFootnotes(md);
          },
        },
      },
    };
  },
});
