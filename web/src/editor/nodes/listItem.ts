import { ListItem } from '@tiptap/extension-list';

/**
 * A list item whose first block may be any block, not only a paragraph, so
 * an item that starts with a fence, a quotation or a nested list
 * ("- > q", "* * a") keeps its structure.
 */
export const ListItemNode = ListItem.extend({
  content: 'block+',
});
