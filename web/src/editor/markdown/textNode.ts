import { Node } from '@tiptap/core';
import { nodeWriters } from './writerRules';

/** The text node, written with Markdown escaping only (no HTML entities). */
export const TextNode = Node.create({
  name: 'text',
  group: 'inline',
  addStorage() {
    return { markdown: { serialize: nodeWriters.text, parse: {} } };
  },
});
