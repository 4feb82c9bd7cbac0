import type { Node as PMNode } from '@tiptap/pm/model';
import { listMarkerKind } from './listMarkers';
import { MarkdownWriterState } from './MarkdownWriterState';
import { ruleAtTop, writerOptions } from './markdownWriter';
import { CONTINUES_LIST, markWriters, nodeWriters, writtenContext } from './writerRules';
import { writingOrder } from './writingOrder';

/** How a block left waiting for its separator is marked: as a list of a kind, or not a list. */
type Waiting = 'bullet' | 'ordered' | 'block';

/**
 * What one top-level block adds to the document's Markdown, apart from the blank lines before it:
 * its text, whether it closes the block before it (it writes, so that block's separator comes
 * first) and the kind of block left waiting for its separator after it (`keep`: the one before).
 */
interface BlockText {
  context: number;
  text: string;
  /** 0: it does not close the block before it; else the size of the separator it asks for (1: a line break, 2: a blank line). */
  leads: number;
  closed: Waiting | null | 'keep';
}

/**
 * The written form of each top-level block, by node. Nodes never change, so an edit leaves the
 * entries of the blocks it did not touch valid; a block's entry goes with its node.
 */
const written = new WeakMap<PMNode, BlockText>();

/** A writer that notes whether (and how) the block it writes closes the block before it. */
class BlockWriterState extends MarkdownWriterState {
  leads = 0;

  constructor(readonly before: PMNode) {
    super(nodeWriters, markWriters, writerOptions);
    // Stands for the block before: not a list, so a list written now takes the usual blank line
    // (the assembly below puts the wider one between lists of a kind).
    this.closed = before;
  }

  override flushClose(size = 2): void {
    if (this.closed === this.before && !this.leads) this.leads = size;
    super.flushClose(size);
  }
}

function writeBlock(node: PMNode, parent: PMNode, index: number, context: number): BlockText {
  const state = new BlockWriterState(parent);
  state.render(node, parent, index);
  const closed = state.closed === parent ? 'keep' : state.closed === null ? null : (listMarkerKind(state.closed) ?? 'block');
  return { context, text: state.out, leads: state.leads, closed };
}

function blockText(node: PMNode, parent: PMNode, index: number): BlockText {
  const context = writtenContext(node, parent, index);
  const known = written.get(node);
  if (known && known.context === context) return known;
  const block = writeBlock(node, parent, index, context);
  written.set(node, block);
  return block;
}

/**
 * The document's Markdown, exactly as `writeMarkdown` writes it, built from the written form of
 * each top-level block: blocks unchanged since an earlier write are not written again, so the
 * cost of writing after an edit follows what the edit touched (plus one pass over the blocks).
 */
export function writeMarkdownByBlocks(doc: PMNode): string {
  return writeBlocks(doc, null);
}

/**
 * The document's Markdown as `writeMarkdownByBlocks` writes it, and where each top-level block's
 * text starts in it (footnote definitions after an HTML block that never closes are written
 * before it, see `writingOrder`: their starts come before its start).
 */
export function markdownWithBlockStarts(doc: PMNode): { markdown: string; starts: number[] } {
  const starts: number[] = [];
  return { markdown: writeBlocks(doc, starts), starts };
}

function writeBlocks(doc: PMNode, starts: number[] | null): string {
  const parts: string[] = [];
  let length = 0;
  let lastChar = '';
  let closed: Waiting | null = null;
  const order = writingOrder(doc);
  if (starts) starts.length = doc.childCount;
  for (let k = 0; k < doc.childCount; k++) {
    const i = order ? order[k] : k;
    const node = doc.child(i);
    const block = blockText(node, doc, i);
    if (block.leads && closed !== null) {
      if (length > 0) {
        // A list right after a list marked like it (that it does not continue) takes two blank
        // lines, or it would join it.
        const apart = closed === listMarkerKind(node) && !(block.context & CONTINUES_LIST);
        const size = block.leads === 2 && apart ? 3 : block.leads;
        const separator = (lastChar === '\n' ? '' : '\n') + '\n'.repeat(size - 1);
        parts.push(separator);
        length += separator.length;
        lastChar = '\n';
      }
      closed = null;
    }
    if (starts) starts[i] = length;
    if (block.text) {
      parts.push(block.text);
      length += block.text.length;
      lastChar = block.text[block.text.length - 1];
    }
    if (block.closed !== 'keep') closed = block.closed;
  }
  const out = parts.join('');
  return doc.firstChild?.type.name === 'horizontalRule' ? ruleAtTop(out) : out;
}
