import { Extension } from '@tiptap/core';
import { Fragment, Slice, type Node as PMNode } from '@tiptap/pm/model';
import { Plugin, PluginKey, type EditorState } from '@tiptap/pm/state';
import { plainTextBetween } from './markdown/conversions';
import { findSyntaxMarkers } from './syntaxMarkers/findSyntaxMarkers';
import { stripSyntaxMarkers } from './syntaxMarkers/stripSyntaxMarkers';
import { SYNTAX_MARKER } from './syntaxMarkers/syntaxMarker';

function isMarkerText(node: PMNode): boolean {
  return node.isText && node.marks.some((m) => m.type.name === SYNTAX_MARKER);
}

/** `fragment` without marker text nodes, or the same fragment when it holds none. */
function withoutMarkers(fragment: Fragment): Fragment {
  let changed = false;
  const children: PMNode[] = [];
  fragment.forEach((child) => {
    if (isMarkerText(child)) {
      changed = true;
      return;
    }
    if (child.isLeaf || child.isText) {
      children.push(child);
      return;
    }
    const content = withoutMarkers(child.content);
    if (content !== child.content) {
      changed = true;
      children.push(child.copy(content));
    } else children.push(child);
  });
  // Fragment.fromArray joins adjacent text with equal marks again.
  return changed ? Fragment.fromArray(children) : fragment;
}

/** A copied slice without marker text, keeping its open depths. */
export function sliceWithoutMarkers(slice: Slice): Slice {
  const content = withoutMarkers(slice.content);
  return content === slice.content ? slice : new Slice(content, slice.openStart, slice.openEnd);
}

/** The plain text of the current selection, taken from the marker-free document. */
export function selectionPlainText(state: EditorState): string {
  const doc = state.doc;
  const markers = findSyntaxMarkers(doc);
  const tr = stripSyntaxMarkers(doc, markers);
  const ranges = [...state.selection.ranges].sort((a, b) => a.$from.pos - b.$from.pos);
  return ranges
    .map((r) => plainTextBetween(tr.doc, tr.mapping.map(r.$from.pos, 1), tr.mapping.map(r.$to.pos, 1)))
    .join('\n\n');
}

/** Keeps syntax markers out of cut, copied and dragged content. */
export const SyntaxMarkerClipboard = Extension.create({
  name: 'syntaxMarkerClipboard',
  priority: 101,
  addProseMirrorPlugins() {
    return [
      new Plugin({
        key: new PluginKey('lqSyntaxMarkerClipboard'),
        props: {
          transformCopied: (slice) => sliceWithoutMarkers(slice),
          clipboardTextSerializer: (_slice, view) => selectionPlainText(view.state),
        },
      }),
    ];
  },
});
