// Code highlighting as decorations over the code text: each token run carries its token classes.
// A block whose language is registered is tokenised with that grammar, any other by automatic
// detection among the registered grammars; an empty registry tokenises nothing.
//
// Built for large documents: the decorations are gathered per top-level block and the set is put
// together in one pass (the library's builder compares every decoration with every top-level
// block, which takes seconds once a document holds thousands of code blocks), and an edit
// tokenises again only the code blocks it touched.
import type { Node as ProseMirrorNode } from '@tiptap/pm/model';
import { Plugin, PluginKey, type Transaction } from '@tiptap/pm/state';
import { Decoration, DecorationSet } from '@tiptap/pm/view';
import type { createLowlight } from 'lowlight';
import { changedRanges } from '../changedRanges';
import { setFromChildren } from '../decorationSets';

type Lowlight = ReturnType<typeof createLowlight>;

interface TokenNode {
  type: string;
  value?: string;
  properties?: { className?: unknown };
  children?: TokenNode[];
}

export const codeHighlightKey = new PluginKey<DecorationSet>('lqCodeHighlight');

/** The text runs of a token tree with the classes of the tokens around them. */
function tokenRuns(nodes: TokenNode[], classes: string[], out: { length: number; classes: string[] }[]): void {
  for (const node of nodes) {
    if (node.children) {
      const own = node.properties?.className;
      tokenRuns(node.children, Array.isArray(own) ? [...classes, ...own.map(String)] : classes, out);
    } else if (node.type === 'text' && node.value) {
      out.push({ length: node.value.length, classes });
    }
  }
}

/** The decorations of one code block whose text starts at `start`. */
export function highlightCodeBlock(lowlight: Lowlight, block: ProseMirrorNode, start: number): Decoration[] {
  const text = block.textContent;
  if (!text) return [];
  const language = block.attrs.language as string | null | undefined;
  const tree = language && lowlight.registered(language) ? lowlight.highlight(language, text) : lowlight.highlightAuto(text);
  const runs: { length: number; classes: string[] }[] = [];
  tokenRuns(tree.children as TokenNode[], [], runs);
  const found: Decoration[] = [];
  let from = start;
  for (const run of runs) {
    if (run.classes.length) found.push(Decoration.inline(from, from + run.length, { class: run.classes.join(' ') }));
    from += run.length;
  }
  return found;
}

/** The decorations of the code blocks inside `node`, at positions relative to its content. */
function decorationsInside(node: ProseMirrorNode, typeName: string, lowlight: Lowlight): Decoration[] {
  if (node.type.name === typeName) return highlightCodeBlock(lowlight, node, 0);
  const found: Decoration[] = [];
  node.descendants((child, pos) => {
    if (child.type.name !== typeName) return true;
    found.push(...highlightCodeBlock(lowlight, child, pos + 1));
    return false;
  });
  return found;
}

/** Every code block of `doc` tokenised. */
export function buildCodeHighlights(doc: ProseMirrorNode, typeName: string, lowlight: Lowlight): DecorationSet {
  const children: (number | DecorationSet)[] = [];
  doc.forEach((child, offset) => {
    if (child.isLeaf || (child.type.name !== typeName && child.isTextblock)) return;
    const found = decorationsInside(child, typeName, lowlight);
    if (found.length) children.push(offset, offset + child.nodeSize, DecorationSet.create(child, found));
  });
  return setFromChildren(children);
}

function apply(tr: Transaction, set: DecorationSet, typeName: string, lowlight: Lowlight): DecorationSet {
  if (!tr.docChanged) return set;
  let next = set.map(tr.mapping, tr.doc);
  for (const [from, to] of changedRanges(tr)) {
    tr.doc.nodesBetween(from, to, (node, pos) => {
      if (node.type.name !== typeName) return !node.isTextblock;
      const start = pos + 1;
      const end = pos + node.nodeSize - 1;
      next = next.remove(next.find(start, end).filter((d) => d.from >= start && d.to <= end));
      next = next.add(tr.doc, highlightCodeBlock(lowlight, node, start));
      return false;
    });
  }
  return next;
}

/** Highlighting of the blocks of type `typeName` with the grammars of `lowlight`. */
export function codeHighlightPlugin(typeName: string, lowlight: Lowlight): Plugin<DecorationSet> {
  // An empty registry (the normalising editor's) tokenises nothing: no work at all.
  const active = lowlight.listLanguages().length > 0;
  return new Plugin<DecorationSet>({
    key: codeHighlightKey,
    state: {
      init: (_config, state) => (active ? buildCodeHighlights(state.doc, typeName, lowlight) : DecorationSet.empty),
      apply: (tr, set) => (active ? apply(tr, set, typeName, lowlight) : set),
    },
    props: {
      decorations: (state) => codeHighlightKey.getState(state),
    },
  });
}
