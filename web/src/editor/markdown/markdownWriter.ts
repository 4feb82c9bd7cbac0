import type { Node as PMNode } from '@tiptap/pm/model';
import { MarkdownWriterState } from './MarkdownWriterState';
import { markWriters, nodeWriters } from './writerRules';
import { writingOrder } from './writingOrder';

/** The writer's settings: tight lists unless a list says otherwise; the hard break's node. */
export const writerOptions = { tightLists: true, hardBreakNodeName: 'hardBreak' };

/**
 * Write a document (or any node's content) as Markdown: blocks separated by
 * a blank line, tight lists by a line break, no final line break. Linear in
 * the size of the document.
 */
export function writeMarkdown(doc: PMNode): string {
  const state = new MarkdownWriterState(nodeWriters, markWriters, writerOptions);
  const order = writingOrder(doc);
  if (order) for (const i of order) state.render(doc.child(i), doc, i);
  else state.renderContent(doc);
  const out = state.out;
  return doc.firstChild?.type.name === 'horizontalRule' ? ruleAtTop(out) : out;
}

/** A later "---" line (leading blanks allowed), which would close frontmatter opened by the first line. */
const FRONTMATTER_CLOSE = /\n[ \t]*---(?:\n|$)/;

/**
 * The text with its first line, a "---" rule, written "***" when a later
 * "---" line would make the two read as frontmatter.
 */
export function ruleAtTop(out: string): string {
  return out.startsWith('---') && FRONTMATTER_CLOSE.test(out) ? '***' + out.slice(3) : out;
}
