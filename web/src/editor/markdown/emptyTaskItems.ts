import type MarkdownIt from 'markdown-it';
import type StateCore from 'markdown-it/lib/rules_core/state_core.mjs';
import type Token from 'markdown-it/lib/token.mjs';
import { onceFor } from './markdownItOnce';

const EMPTY_TASK = /^\[([ xX])\]$/;

function addClass(token: Token, name: string): void {
  const current = token.attrGet('class');
  if (!(current ?? '').split(' ').includes(name)) token.attrSet('class', current ? `${current} ${name}` : name);
}

/**
 * A list item holding only a task box ("- [ ] " or "1. [ ] ", as the writer
 * writes an empty task item) is an empty task item, marked as the task-list plugin
 * marks the others; the plugin wants text after the box.
 */
function emptyTaskItems(state: StateCore): void {
  const tokens = state.tokens;
  const lists: Token[] = [];
  for (let i = 0; i < tokens.length; i++) {
    const t = tokens[i];
    if (t.type === 'bullet_list_open' || t.type === 'ordered_list_open') lists.push(t);
    else if (t.type === 'bullet_list_close' || t.type === 'ordered_list_close') lists.pop();
    else if (t.type === 'inline' && i >= 2 && tokens[i - 1].type === 'paragraph_open' && tokens[i - 2].type === 'list_item_open') {
      const box = EMPTY_TASK.exec(t.content);
      const list = lists[lists.length - 1];
      if (!box || !list || t.children?.length !== 1) continue;
      const checkbox = new state.Token('html_inline', '', 0);
      checkbox.content = `<input class="task-list-item-checkbox"${box[1] === ' ' ? '' : ' checked=""'} disabled="" type="checkbox">`;
      t.children = [checkbox];
      t.content = '';
      addClass(tokens[i - 2], 'task-list-item');
      addClass(list, 'contains-task-list');
    }
  }
}

/** Read "- [ ] ", "1. [x] " and the like alone as empty task items. */
export function setupEmptyTaskItems(md: MarkdownIt): void {
  onceFor(md, 'emptyTaskItems', () => md.core.ruler.push('empty_task_items', emptyTaskItems));
}
