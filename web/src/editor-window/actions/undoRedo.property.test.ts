// Random editing sessions on small documents, with the syntax markers coming and going under the
// caret: typing, deleting, caret moves, clicks and selections, formatting by keys, by the menu and
// by marker keys, pastes, undo and redo. However they interleave, undoing everything gives back
// the document the session started with, redoing everything the one it ended with, and no step
// throws. A failure names its seed and the steps taken; LQ_PROPERTY_SEED=<seed> replays one
// session, LQ_PROPERTY_RUNS=<n> runs more of them.

import type { Editor } from '@tiptap/core';
import type { Node as PMNode } from '@tiptap/pm/model';
import { TextSelection } from '@tiptap/pm/state';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { editorToMarkdown } from '../../editor/markdown/conversions';
import { runHistoryCommand } from '../../editor/formatting/editCommands';
import { seededRandom } from '../../editor/fidelity/documentGenerator';
import { markerFreeDocument } from '../../editor/syntaxMarkers/stripSyntaxMarkers';
import { editorWith } from '../../editor/test/builder';
import { press, typeText } from '../../editor/test/keys';
import { defaultPreferences } from '../../foundation/defaultPreferences';
import { dispatchAction, type DispatchContext } from './dispatchAction';

const documents = [
  '**bold** and *it* text',
  'a ~~gone~~ `code` b\n\nsecond **para** here',
  'one',
  '- item **x**\n- two *y*',
  '***bi*** plain _e_ z',
  '',
];

/** The steps of a session: most edits are small, as a writer's are. */
const stepsPerSession = 40;

interface Session {
  editor: Editor;
  random: () => number;
  log: string[];
}

const pick = <T>(s: Session, items: readonly T[]): T => items[Math.floor(s.random() * items.length)];

/** A position anywhere in the document, moved to the nearest place text can go. */
function anywhere(s: Session): number {
  const { doc } = s.editor.state;
  return TextSelection.near(doc.resolve(Math.floor(s.random() * (doc.content.size + 1)))).from;
}

function setSelection(s: Session, from: number, to: number, pointer: boolean): void {
  const { state } = s.editor.view;
  const tr = state.tr.setSelection(TextSelection.between(state.doc.resolve(from), state.doc.resolve(to)));
  s.editor.view.dispatch(pointer ? tr.setMeta('pointer', true) : tr);
}

function menu(editor: Editor): DispatchContext {
  return {
    editor,
    preferences: defaultPreferences,
    updatePreferences: () => {},
    actions: {
      newDocument: () => {},
      openDocument: () => {},
      save: () => {},
      saveAs: () => {},
      openSettings: () => {},
      closeActiveTab: () => {},
      closeWindow: () => {},
      toggleFullScreen: () => {},
    },
    copyAsMarkdown: () => {},
    copyAsFormatted: () => {},
    runHistoryCommand: (command) => runHistoryCommand(editor, command),
    promptLinkUrl: () => Promise.resolve(null),
  };
}

/** The things a writer does, each named in the log as it is done. */
const actions: [weight: number, act: (s: Session) => string][] = [
  [6, (s) => {
    const text = Array.from({ length: 1 + Math.floor(s.random() * 3) }, () => pick(s, ['a', 'b', 'x', ' ', 'Q'])).join('');
    typeText(s.editor, text);
    return `type ${JSON.stringify(text)}`;
  }],
  [3, (s) => {
    const char = pick(s, ['(', '[', '"', "'", ')', '{']);
    typeText(s.editor, char);
    return `type ${JSON.stringify(char)}`;
  }],
  [3, (s) => {
    const char = pick(s, ['*', '_', '`']);
    typeText(s.editor, char);
    return `marker key ${JSON.stringify(char)}`;
  }],
  [3, (s) => {
    const key = pick(s, ['Backspace', 'Delete']);
    press(s.editor, key);
    return key;
  }],
  [3, (s) => {
    const key = pick(s, ['ArrowLeft', 'ArrowRight']);
    press(s.editor, key);
    return key;
  }],
  [3, (s) => {
    const pos = anywhere(s);
    const pointer = s.random() < 0.5;
    setSelection(s, pos, pos, pointer);
    return `${pointer ? 'click' : 'caret'} at ${pos}`;
  }],
  [4, (s) => {
    // Mostly within one block, as a double click or a short drag selects.
    const { doc } = s.editor.state;
    const a = anywhere(s);
    const $a = doc.resolve(a);
    const b =
      s.random() < 0.8 && $a.parent.inlineContent
        ? $a.start() + Math.floor(s.random() * ($a.parent.content.size + 1))
        : anywhere(s);
    const pointer = s.random() < 0.3;
    setSelection(s, a, b, pointer);
    return `${pointer ? 'drag' : 'select'} ${a}..${b}`;
  }],
  [4, (s) => {
    const key = pick(s, ['Mod-b', 'Mod-i', 'Mod-e']);
    press(s.editor, key);
    return key;
  }],
  [3, (s) => {
    const id = pick(s, ['format.bold', 'format.italic', 'format.strikethrough', 'format.code']);
    dispatchAction(id, menu(s.editor));
    return `menu ${id}`;
  }],
  [2, (s) => {
    const text = pick(s, ['pasted', 'two words', '*not italic*', 'x\ny']);
    s.editor.view.pasteText(text, new Event('paste') as ClipboardEvent);
    return `paste text ${JSON.stringify(text)}`;
  }],
  [1, (s) => {
    const html = pick(s, ['<strong>hb</strong>', '<em>hi</em> and', '<code>hc</code>']);
    s.editor.view.pasteHTML(html, new Event('paste') as ClipboardEvent);
    return `paste HTML ${JSON.stringify(html)}`;
  }],
  [4, (s) => {
    if (s.random() < 0.5) press(s.editor, 'Mod-z');
    else dispatchAction('edit.undo', menu(s.editor));
    return 'undo';
  }],
  [3, (s) => {
    if (s.random() < 0.5) press(s.editor, 'Mod-Shift-z');
    else dispatchAction('edit.redo', menu(s.editor));
    return 'redo';
  }],
];

const totalWeight = actions.reduce((sum, [w]) => sum + w, 0);

function act(s: Session): string {
  let r = s.random() * totalWeight;
  for (const [weight, run] of actions) {
    if ((r -= weight) < 0) return run(s);
  }
  return actions[actions.length - 1][1](s);
}

/**
 * What the writer's text is: the document without the markers shown around the caret, and
 * without the empty paragraph the editor keeps at the end (it comes with the first edit).
 */
function text(editor: Editor): PMNode {
  const doc = markerFreeDocument(editor.state.doc);
  const last = doc.lastChild;
  return last && doc.childCount > 1 && last.type.name === 'paragraph' && last.content.size === 0 ? doc.copy(doc.content.cut(0, doc.content.size - last.nodeSize)) : doc;
}

/** Undoes (or redoes) until there is nothing left to, as long as that takes. */
function exhaust(editor: Editor, command: 'undo' | 'redo'): void {
  for (let i = 0; i < 1000 && (command === 'undo' ? editor.can().undo() : editor.can().redo()); i++) runHistoryCommand(editor, command);
}

/** Runs the session of `seed`; answers what went wrong, or null. */
function session(seed: number): string | null {
  const random = seededRandom(seed);
  const markdown = documents[Math.floor(random() * documents.length)];
  const editor = editorWith(markdown);
  const s: Session = { editor, random, log: [`open ${JSON.stringify(markdown)}`] };
  const fail = (what: string) => `seed ${seed}: ${what}\n  ${s.log.join('\n  ')}`;
  const start = text(editor);
  try {
    for (let i = 0; i < stepsPerSession; i++) {
      // Sometimes a pause: typing after it starts a new undo step, and a click settles.
      if (random() < 0.4) {
        const ms = Math.floor(random() * 1200);
        vi.advanceTimersByTime(ms);
        s.log.push(`pause ${ms} ms`);
      }
      s.log.push(act(s));
    }
    exhaust(editor, 'redo');
    s.log.push(`redo all: ${JSON.stringify(editorToMarkdown(editor))}`);
    const end = text(editor);
    exhaust(editor, 'undo');
    s.log.push(`undo all: ${JSON.stringify(editorToMarkdown(editor))}`);
    if (!text(editor).eq(start)) {
      return fail(`undoing everything gives ${JSON.stringify(text(editor).toJSON())}, not ${JSON.stringify(start.toJSON())}`);
    }
    exhaust(editor, 'redo');
    s.log.push(`redo all: ${JSON.stringify(editorToMarkdown(editor))}`);
    if (!text(editor).eq(end)) return fail('redoing everything does not give back the end of the session');
  } catch (err) {
    return fail(`the last step threw ${err instanceof Error ? (err.stack ?? err.message) : String(err)}`);
  } finally {
    editor.destroy();
  }
  return null;
}

describe('undo and redo over random editing', () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  test('undoing everything gives back the start, redoing everything the end, and no step throws', () => {
    const only = Number(process.env.LQ_PROPERTY_SEED);
    const runs = Number(process.env.LQ_PROPERTY_RUNS) || 100;
    const seeds = Number.isInteger(only) && process.env.LQ_PROPERTY_SEED ? [only] : Array.from({ length: runs }, (_, i) => i + 1);
    const failures: string[] = [];
    for (const seed of seeds) {
      const failure = session(seed);
      if (failure) failures.push(failure);
      if (failures.length >= 3) break;
    }
    expect(failures.join('\n\n')).toBe('');
  }, 120_000);
});
