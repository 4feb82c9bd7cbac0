import { Extension } from '@tiptap/core';
import type MarkdownIt from 'markdown-it';

/**
 * Reads every soft line break as one space, so the lines of a wrapped
 * paragraph join into one line of text without gluing words together.
 */
export const SoftBreak = Extension.create({
  name: 'softBreak',
  addStorage() {
    return {
      markdown: {
        parse: {
          setup(md: MarkdownIt) {
            md.renderer.rules.softbreak = () => ' ';
          },
        },
      },
    };
  },
});
