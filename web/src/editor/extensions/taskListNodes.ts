import { Extension } from '@tiptap/core';
import { TaskItem, TaskList } from '@tiptap/extension-list';
import type MarkdownIt from 'markdown-it';
import taskListPlugin from 'markdown-it-task-lists';
import type StateCore from 'markdown-it/lib/rules_core/state_core.mjs';
import { ruleNamed } from '../libraryInternals/markdownItRules';
import { onceFor } from '../markdown/markdownItOnce';
import { nodeWriters } from '../markdown/writerRules';

/**
 * The task-list plugin stops with an error at an item whose list it cannot
 * find among the tokens before it (as in a footnote definition nested in
 * another). Each item it has turned into a task no longer looks like one, so
 * running the rule again goes on after the item where it stopped: every task
 * item is still read, only that item's list is not marked.
 */
function guardTaskListRule(md: MarkdownIt): void {
  const rule = ruleNamed<(state: StateCore) => void>(md.core.ruler, 'github-task-lists');
  md.core.ruler.at('github-task-lists', (state: StateCore) => {
    for (let attempt = 0; attempt <= state.tokens.length; attempt++) {
      try {
        rule(state);
        return;
      } catch (error) {
        if (!(error instanceof TypeError)) throw error;
      }
    }
  });
}

/**
 * The task list; the markdown-it plugin is added to the reader once. A task
 * list read from an ordered list keeps the number it starts from (`start`;
 * null for a bullet list), so it is written numbered again.
 */
export const TaskListNode = TaskList.extend({
  addAttributes() {
    return {
      ...this.parent?.(),
      start: {
        default: null,
        parseHTML: (element: HTMLElement) => {
          const start = element.getAttribute('data-start');
          return start !== null && /^\d{1,9}$/.test(start) ? parseInt(start, 10) : null;
        },
        renderHTML: (attributes: { start?: unknown }) => (typeof attributes.start === 'number' ? { 'data-start': attributes.start } : {}),
      },
    };
  },
  addStorage() {
    return {
      ...this.parent?.(),
      markdown: {
        serialize: nodeWriters.taskList,
        parse: {
          setup(md: MarkdownIt) {
            onceFor(md, 'taskLists', () => {
              md.use(taskListPlugin);
              guardTaskListRule(md);
            });
          },
        },
      },
    };
  },
});

/**
 * The library's view draws the span beside the check box as screen-reader-only text (1 px,
 * clipped) holding the box's label. Here that span is the visible box (the real check box is
 * transparent over it and takes the clicks) and the label stays on the check box itself.
 */
function showBox(dom: HTMLElement): void {
  const box = dom.querySelector(':scope > label > span');
  if (!box) return;
  box.removeAttribute('style');
  box.textContent = '';
  box.setAttribute('aria-hidden', 'true');
}

/** A task item that may hold nested lists, its check box drawn and clickable. */
export const TaskItemNode = TaskItem.extend({
  addNodeView() {
    const makeView = this.parent?.();
    if (!makeView) return null;
    return (props) => {
      const view = makeView(props);
      const dom = view.dom as HTMLElement;
      showBox(dom);
      const update = view.update?.bind(view);
      if (!update) return view;
      return {
        ...view,
        update: (...args: Parameters<typeof update>) => {
          const kept = update(...args);
          showBox(dom);
          return kept;
        },
      };
    };
  },
}).configure({ nested: true });

/** Task lists are always tight: the attribute reads true from any HTML and renders nothing. */
export const TightTaskList = Extension.create({
  name: 'tightTaskList',
  addGlobalAttributes() {
    return [
      {
        types: ['taskList'],
        attributes: {
          tight: { default: true, parseHTML: () => true, renderHTML: () => ({}) },
        },
      },
    ];
  },
});
