import { Extension } from '@tiptap/core';

/**
 * A Markdown list holding task items and other items is read as lists of one
 * kind each. `joined` tells how a list stood in its file: true when it
 * continues the Markdown list of the list before it, false when it was a list
 * of its own right after another list, null when it was not read so (made in
 * the editor). The writer joins lists by it, so both come back as they were.
 */
export const JoinedLists = Extension.create({
  name: 'joinedLists',
  addGlobalAttributes() {
    return [
      {
        types: ['bulletList', 'orderedList', 'taskList'],
        attributes: {
          joined: {
            default: null,
            parseHTML: (element: HTMLElement) => {
              const joined = element.getAttribute('data-joined');
              return joined === 'true' ? true : joined === 'false' ? false : null;
            },
            renderHTML: (attributes: { joined?: unknown }) => (typeof attributes.joined === 'boolean' ? { 'data-joined': String(attributes.joined) } : {}),
          },
        },
      },
    ];
  },
});
