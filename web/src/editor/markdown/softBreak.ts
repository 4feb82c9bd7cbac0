import { Extension } from '@tiptap/core';

/**
 * Soft line breaks read as one space, so the lines of a wrapped paragraph
 * join into one line of text without gluing words together. The token
 * reader does the reading; this extension holds the rule's place in the
 * editor's extension list.
 */
export const SoftBreak = Extension.create({
  name: 'softBreak',
  addStorage() {
    return { markdown: { parse: {} } };
  },
});
