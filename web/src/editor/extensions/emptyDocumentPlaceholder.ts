// The hint shown in an empty document. The library's plugin looks at every top-level block on
// each change to find empty ones; the hint only ever shows in a document that is one empty
// textblock, so this looks at the first block and nothing else.
import Placeholder from '@tiptap/extension-placeholder';
import { Plugin, PluginKey } from '@tiptap/pm/state';
import { Decoration, DecorationSet } from '@tiptap/pm/view';

export const emptyDocumentPlaceholderKey = new PluginKey('placeholder');

export const EmptyDocumentPlaceholder = Placeholder.extend({
  addProseMirrorPlugins() {
    const { editor, options } = this;
    const attribute = `data-${options.dataAttribute || 'placeholder'}`;
    return [
      new Plugin({
        key: emptyDocumentPlaceholderKey,
        props: {
          decorations: ({ doc }) => {
            if (options.showOnlyWhenEditable && !editor.isEditable) return null;
            const first = doc.firstChild;
            if (doc.childCount !== 1 || !first || !first.isTextblock || first.content.size !== 0) return null;
            const text =
              typeof options.placeholder === 'function'
                ? options.placeholder({ editor, node: first, pos: 0, hasAnchor: true })
                : options.placeholder;
            const nodeClass =
              typeof options.emptyNodeClass === 'function'
                ? options.emptyNodeClass({ editor, node: first, pos: 0, hasAnchor: true })
                : options.emptyNodeClass;
            return DecorationSet.create(doc, [
              Decoration.node(0, first.nodeSize, { class: `${nodeClass} ${options.emptyEditorClass}`, [attribute]: text }),
            ]);
          },
        },
      }),
    ];
  },
});
