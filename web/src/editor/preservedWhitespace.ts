// Laying out preserved white space is slower in the webview than ordinary
// wrapping, and a large document spends most of its opening time there. Paragraphs and headings
// are therefore laid out with ordinary wrapping (see editorSurface.css) unless they hold white
// space that ordinary wrapping would fold away, or the caret is in them (so a space just typed
// shows where it was typed). Those get the class below, which preserves white space as before.
import { Extension } from '@tiptap/core';
import type { Node as ProseMirrorNode } from '@tiptap/pm/model';
import { Plugin, PluginKey, type EditorState, type Transaction } from '@tiptap/pm/state';
import { Decoration, DecorationSet } from '@tiptap/pm/view';
import { changedRanges, forTopLevelBlocksBetween } from './base/changedRanges';

export const PRESERVED_WHITESPACE_CLASS = 'lq-preserve-whitespace';

export const preservedWhitespaceKey = new PluginKey<DecorationSet>('lqPreservedWhitespace');

/** Blocks laid out with ordinary wrapping unless they need more. */
const wrappingTypes = new Set(['paragraph', 'heading']);

/** White space that ordinary wrapping shows differently: at either end, doubled, or a tab or line break. */
const foldedWhitespace = /^[ \t\n\r\f]|[ \t\n\r\f]$|[ \t\n\r\f]{2}|[\t\n\r\f]/;

/** Whether `node`, a paragraph or heading, must keep its white space as typed. */
export function needsPreservedWhitespace(node: ProseMirrorNode): boolean {
  if (foldedWhitespace.test(node.textContent)) return true;
  // A space next to a line break would fold away too; such paragraphs are rare, keep them all.
  let hasBreak = false;
  node.forEach((child) => {
    if (child.type.name === 'hardBreak') hasBreak = true;
  });
  return hasBreak;
}

const decorationFor = (node: ProseMirrorNode, pos: number) =>
  Decoration.node(pos, pos + node.nodeSize, { class: PRESERVED_WHITESPACE_CLASS });

/** The decorations of the blocks wanted inside `node` (at `pos`) and its descendants. */
function collect(node: ProseMirrorNode, pos: number, found: Decoration[]): void {
  if (node.isTextblock) {
    if (wrappingTypes.has(node.type.name) && needsPreservedWhitespace(node)) found.push(decorationFor(node, pos));
    return;
  }
  node.forEach((child, offset) => collect(child, pos + 1 + offset, found));
}

function decorationsIn(doc: ProseMirrorNode, from: number, to: number): Decoration[] {
  const found: Decoration[] = [];
  doc.nodesBetween(from, to, (node, pos) => {
    collect(node, pos, found);
    return false;
  });
  return found;
}

/** The top-level blocks around `from`–`to` of `doc`, whole, with the decorations they need. */
function blocksAround(doc: ProseMirrorNode, from: number, to: number): { blockFrom: number; blockTo: number; found: Decoration[] } {
  const found: Decoration[] = [];
  let blockFrom = -1;
  // Every block that starts before `to`; a range ending inside a block takes that block whole.
  const end = forTopLevelBlocksBetween(doc, from, to, (node, pos) => {
    if (blockFrom < 0) blockFrom = pos;
    collect(node, pos, found);
  });
  return { blockFrom: blockFrom < 0 ? from : blockFrom, blockTo: Math.max(end, to), found };
}

function apply(tr: Transaction, set: DecorationSet): DecorationSet {
  if (!tr.docChanged) return set;
  let next = set.map(tr.mapping, tr.doc);
  for (const [from, to] of changedRanges(tr)) {
    // Whole blocks around the change: take their decorations away and decide afresh.
    const { blockFrom, blockTo, found } = blocksAround(tr.doc, from, to);
    // (`find` also gives the blocks that only touch the range; those stay.)
    next = next.remove(next.find(blockFrom, blockTo).filter((d) => d.from >= blockFrom && d.to <= blockTo));
    next = next.add(tr.doc, found);
  }
  return next;
}

/** The textblocks at both ends of the selection, always preserved. */
function selectionDecorations(state: EditorState): Decoration[] {
  const found: Decoration[] = [];
  const { $from, $to } = state.selection;
  for (const $pos of $from.pos === $to.pos ? [$from] : [$from, $to]) {
    const node = $pos.parent;
    if ($pos.depth === 0 || !wrappingTypes.has(node.type.name)) continue;
    found.push(decorationFor(node, $pos.before()));
  }
  return found;
}

export function preservedWhitespacePlugin(): Plugin<DecorationSet> {
  return new Plugin<DecorationSet>({
    key: preservedWhitespaceKey,
    state: {
      init: (_config, state) => DecorationSet.create(state.doc, decorationsIn(state.doc, 0, state.doc.content.size)),
      apply: (tr, set) => apply(tr, set),
    },
    props: {
      decorations: (state) => preservedWhitespaceKey.getState(state) ?? DecorationSet.empty,
    },
  });
}

const selectionWhitespaceKey = new PluginKey<DecorationSet>('lqSelectionWhitespace');

/** Whether `set` holds exactly the decorations `wanted`, by their places. */
function holdsExactly(set: DecorationSet, wanted: Decoration[]): boolean {
  const held = set.find();
  return held.length === wanted.length && wanted.every((d) => held.some((h) => h.from === d.from && h.to === d.to));
}

/**
 * The blocks at the selection's ends, as a small set of their own that the view draws beside
 * the document's set. Building a set walks the document's top-level blocks, so it is built
 * only when the caret moves to another block; typing in the same block maps it along.
 */
export function selectionWhitespacePlugin(): Plugin<DecorationSet> {
  const build = (state: EditorState) => {
    const around = selectionDecorations(state);
    return around.length ? DecorationSet.create(state.doc, around) : DecorationSet.empty;
  };
  return new Plugin<DecorationSet>({
    key: selectionWhitespaceKey,
    state: {
      init: (_config, state) => build(state),
      apply: (tr, set, _old, state) => {
        if (!tr.docChanged && !tr.selectionSet) return set;
        const mapped = tr.docChanged ? set.map(tr.mapping, tr.doc) : set;
        return holdsExactly(mapped, selectionDecorations(state)) ? mapped : build(state);
      },
    },
    props: {
      decorations: (state) => selectionWhitespaceKey.getState(state),
    },
  });
}

/** The plugin for the editor on screen (the editors that only read and write Markdown need none). */
export const PreservedWhitespace = Extension.create({
  name: 'preservedWhitespace',
  addProseMirrorPlugins() {
    return [preservedWhitespacePlugin(), selectionWhitespacePlugin()];
  },
});
