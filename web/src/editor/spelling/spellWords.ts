import type { Node as PMNode } from '@tiptap/pm/model';
import type { Mappable } from '@tiptap/pm/transform';
import { blockText, markerFreeView } from '../search/findMatches';
import { tokenizeSpellWords, type SpellWord } from './tokenizeSpellWords';

/**
 * The words of each textblock, with offsets from the start of its content. Nodes never change,
 * so a block an edit did not touch keeps its entry: a later pass reads only the touched blocks.
 */
const blockWords = new WeakMap<PMNode, SpellWord[]>();

/** Inline-code text is not prose. */
const notCode = (text: PMNode) => !text.marks.some((m) => m.type.spec.code);

/** The spell words of one textblock (offsets from its content start); inline code, atoms and breaks are masked. */
export function wordsOfBlock(block: PMNode): SpellWord[] {
  let words = blockWords.get(block);
  if (!words) {
    words = tokenizeSpellWords(blockText(block, '\u0000', notCode));
    blockWords.set(block, words);
  }
  return words;
}

/** Whether the words of `block` are known without reading it. */
export function blockWordsKnown(block: PMNode): boolean {
  return blockWords.has(block);
}

/** A textblock of the marker-free document with the position of its content. */
export interface SpellBlock {
  block: PMNode;
  start: number;
}

/**
 * The checked textblocks inside each top-level block, with content positions from the top-level
 * block's start; kept by node like the words, so a pass walks only the blocks an edit made anew.
 */
const blocksInside = new WeakMap<PMNode, SpellBlock[]>();

/** The checked textblocks of `node` (itself included), with positions from its start. */
function textblocksOf(node: PMNode): SpellBlock[] {
  if (node.type.spec.code) return [];
  if (node.isTextblock) return [{ block: node, start: 1 }];
  const found: SpellBlock[] = [];
  node.descendants((child, pos) => {
    if (child.type.spec.code) return false;
    if (child.isTextblock) {
      found.push({ block: child, start: pos + 2 });
      return false;
    }
    return true;
  });
  return found;
}

/** The textblocks whose words are checked, in document order: code nodes are skipped with all they hold. */
export function spellBlocks(doc: PMNode): SpellBlock[] {
  const blocks: SpellBlock[] = [];
  doc.forEach((child, offset) => {
    let inside = blocksInside.get(child);
    if (!inside) {
      inside = textblocksOf(child);
      blocksInside.set(child, inside);
    }
    for (const b of inside) blocks.push({ block: b.block, start: b.start + offset });
  });
  return blocks;
}

/** The marker-free blocks of `doc` and the way back to `doc`'s positions. */
export function spellView(doc: PMNode): { blocks: SpellBlock[]; back: Mappable | null } {
  const view = markerFreeView(doc);
  return { blocks: spellBlocks(view.doc), back: view.back };
}

/** A word of a block as positions of the live document. */
export function mapWord(word: SpellWord, start: number, back: Mappable | null): SpellWord {
  if (!back) return { word: word.word, from: start + word.from, to: start + word.to };
  return { word: word.word, from: back.map(start + word.from, 1), to: back.map(start + word.to, -1) };
}

/** The content of a block as a range of the live document, the syntax markers at its edges included. */
export function blockRange({ block, start }: SpellBlock, back: Mappable | null): { from: number; to: number } {
  const end = start + block.content.size;
  if (!back) return { from: start, to: end };
  return { from: back.map(start, -1), to: back.map(end, 1) };
}

/** Every spell word of `doc`, as positions of `doc`. */
export function collectSpellWords(doc: PMNode): SpellWord[] {
  const { blocks, back } = spellView(doc);
  const words: SpellWord[] = [];
  for (const { block, start } of blocks) for (const w of wordsOfBlock(block)) words.push(mapWord(w, start, back));
  return words;
}
