import type { Node as PMNode } from '@tiptap/pm/model';
import { MarkdownWriterState } from './MarkdownWriterState';
import { markWriters, nodeWriters } from './writerRules';

/**
 * Write a document (or any node's content) as Markdown: blocks separated by
 * a blank line, tight lists by a line break, no final line break. Linear in
 * the size of the document.
 */
export function writeMarkdown(doc: PMNode): string {
  const state = new MarkdownWriterState(nodeWriters, markWriters, { tightLists: true, hardBreakNodeName: 'hardBreak' });
  state.renderContent(doc);
  return state.out;
}
