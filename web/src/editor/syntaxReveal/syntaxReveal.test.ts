import { Fragment } from '@tiptap/pm/model';
import { undoDepth } from '@tiptap/pm/history';
import { describe, expect, test, vi } from 'vitest';
import { editorToMarkdown } from '../markdown/conversions';
import { findSyntaxMarkers } from '../syntaxMarkers/findSyntaxMarkers';
import { editorsForTests, posAfter, press, select, shownText, typeText } from '../test/keys';
import { desiredMarkers } from './desiredMarkers';
import { POINTER_SETTLE_MS, syntaxRevealKey } from './syntaxReveal';
import { SYNTAX_REVEAL_SYNC_META } from './syncSyntaxMarkers';
import { block, doc, em, p, strong } from '../test/builder';
import { NodeSelection, TextSelection } from '@tiptap/pm/state';

const open = editorsForTests();

/** How many nodes the walks over documents visit while `fn` runs. */
function nodesVisitedBy(fn: () => void): number {
  let visited = 0;
  const original = Fragment.prototype.nodesBetween;
  const spy = vi.spyOn(Fragment.prototype, 'nodesBetween').mockImplementation(function (this: Fragment, from, to, f, start, parent) {
    return original.call(this, from, to, (...args) => {
      visited++;
      return f(...args);
    }, start, parent);
  });
  try {
    fn();
  } finally {
    spy.mockRestore();
  }
  return visited;
}

describe('desiredMarkers', () => {
  test('bold italic shows three asterisks a side, bold outermost; closing before opening at one position', () => {
    const d = doc(p(strong(em('a')), em('b')));
    expect(desiredMarkers(d, 1, 1).map((m) => `${m.pos}${m.text}`)).toEqual(['1**', '1*', '2**', '3*']);
  });
  test('a caret touching a run from either side reveals it; one apart does not', () => {
    const d = doc(p('x', strong('ab'), 'yz'));
    expect(desiredMarkers(d, 2, 2)).toHaveLength(2);
    expect(desiredMarkers(d, 4, 4)).toHaveLength(2);
    expect(desiredMarkers(d, 5, 5)).toHaveLength(0);
  });
});

describe('syntax reveal', () => {
  test.each([
    // Markdown, the caret placed after this shown text, the text shown then
    ['**ab** c', 'a', '**ab** c'],
    ['x *it* y', 'i', 'x *it* y'],
    ['***bi***', 'b', '***bi***'],
    ['~~s~~ and `c`', 's', '~~s~~ and c'],
    ['a `c` b', 'a c', 'a `c` b'],
    ['[l](https://x.org) **b**', 'l', 'l b'],
    ['**a** and *b*', 'and', 'a and b'],
  ])('%j, caret after %j, shows %j; Markdown and undo history untouched', (markdown, after, shown) => {
    const editor = open(markdown);
    const before = editorToMarkdown(editor);
    const depth = undoDepth(editor.state);
    select(editor, posAfter(editor, after));
    expect(shownText(editor)).toBe(shown);
    expect(editorToMarkdown(editor)).toBe(before);
    expect(undoDepth(editor.state)).toBe(depth);
  });

  test('moving the caret out of a run hides its markers', () => {
    const editor = open('a **bold** and plain');
    select(editor, posAfter(editor, 'bo'));
    expect(shownText(editor)).toBe('a **bold** and plain');
    select(editor, posAfter(editor, 'pla'));
    expect(shownText(editor)).toBe('a bold and plain');
    expect(undoDepth(editor.state)).toBe(0);
  });

  test('selecting everything shows the markers of every run', () => {
    const editor = open('**a** x\n\n*b* and ~~c~~');
    editor.commands.selectAll();
    expect(shownText(editor)).toBe('**a** x\n*b* and ~~c~~');
    expect(editorToMarkdown(editor)).toBe('**a** x\n\n*b* and ~~c~~');
  });

  test('a letter typed after a word reached by a click is plain; reached from inside by arrow, it is italic', () => {
    const clicked = open('an *it* x');
    select(clicked, posAfter(clicked, 'it'));
    typeText(clicked, 'Z');
    expect(editorToMarkdown(clicked)).toBe('an *it*Z x');

    const arrowed = open('an *it* x');
    select(arrowed, posAfter(arrowed, 'i'));
    press(arrowed, 'ArrowRight');
    typeText(arrowed, 'Z');
    expect(editorToMarkdown(arrowed)).toBe('an *itZ* x');
  });

  test.each([
    // Markdown, caret after this shown text, key, Markdown after
    ['**bold** x', 'bold**', 'Backspace', 'bold x'],
    ['**bold** x', 'bold*', 'Backspace', 'bold x'],
    ['a **bold**', 'a ', 'Delete', 'a bold'],
    ['a ~~gone~~ b', 'gone~~', 'Backspace', 'a gone b'],
    ['a `code` b', 'code`', 'Backspace', 'a code b'],
  ])('%j, caret after %j, %s removes the formatting and deletes nothing', (markdown, after, key, result) => {
    const editor = open(markdown);
    // Reveal the markers first, with the caret in the run.
    select(editor, posAfter(editor, markdown.replace(/[*~`]/g, '').includes('bold') ? 'bol' : markdown.includes('gone') ? 'gon' : 'cod'));
    select(editor, posAfter(editor, after));
    expect(press(editor, key)).toBe(true);
    expect(editorToMarkdown(editor)).toBe(result);
    expect(shownText(editor)).toBe(result);
    // An ordinary undo step.
    editor.commands.undo();
    expect(editorToMarkdown(editor)).toBe(markdown);
  });

  test('a letter typed inside an opening marker dissolves it into ordinary text and ends the bold', () => {
    const editor = open('**ab** c');
    select(editor, posAfter(editor, 'a'));
    select(editor, posAfter(editor, '*'));
    typeText(editor, 'x');
    expect(shownText(editor)).toBe('*x*ab c');
    expect(editorToMarkdown(editor)).toBe('\\*x\\*ab c');
    editor.commands.undo();
    expect(editorToMarkdown(editor)).toBe('**ab** c');
  });

  test('typing inside bold keeps the markers and reports the new Markdown', () => {
    const editor = open('**ab**');
    select(editor, posAfter(editor, 'a'));
    typeText(editor, 'Q');
    expect(shownText(editor)).toBe('**aQb**');
    expect(editorToMarkdown(editor)).toBe('**aQb**');
    editor.commands.undo();
    expect(editorToMarkdown(editor)).toBe('**ab**');
    expect(shownText(editor)).toBe('**ab**');
  });

  test('a read-only editor shows no markers', () => {
    const editor = open('**ab**', { editable: false });
    select(editor, posAfter(editor, 'a'));
    expect(shownText(editor)).toBe('ab');
  });

  test('the synchronisations carry their meta and stay out of the history', () => {
    const editor = open('**ab**');
    const seen: boolean[] = [];
    editor.on('transaction', ({ appendedTransactions }) => {
      for (const tr of appendedTransactions) seen.push(!!tr.getMeta(SYNTAX_REVEAL_SYNC_META) && tr.getMeta('addToHistory') === false);
    });
    select(editor, posAfter(editor, 'a'));
    expect(seen).toContain(true);
    expect(undoDepth(editor.state)).toBe(0);
  });

  test('text composed by an input method stays; markers follow once the composition ends', async () => {
    const editor = open('**ab** c');
    const view = editor.view as unknown as { input: { composing: boolean } };
    view.input.composing = true;
    select(editor, posAfter(editor, 'a'));
    expect(shownText(editor)).toBe('ab c');
    editor.view.dispatch(editor.state.tr.insertText('漢字', posAfter(editor, 'a')));
    view.input.composing = false;
    editor.view.dom.dispatchEvent(new CompositionEvent('compositionend', { bubbles: true }));
    await new Promise((r) => setTimeout(r, 0));
    expect(shownText(editor)).toBe('**a漢字b** c');
    expect(editorToMarkdown(editor)).toBe('**a漢字b** c');
  });

  test('the tracked markers match a full walk after edits, moves, undo and redo', () => {
    const editor = open('**a** *b* ~~c~~ `d`\n\nplain **e**\n\n- *f*\n- g');
    const steps: (() => void)[] = [
      () => select(editor, posAfter(editor, 'a')),
      () => typeText(editor, 'x'),
      () => select(editor, posAfter(editor, 'b')),
      () => press(editor, 'Backspace'),
      () => select(editor, posAfter(editor, 'plain')),
      () => editor.commands.selectAll(),
      () => select(editor, posAfter(editor, 'f')),
      () => editor.commands.undo(),
      () => editor.commands.undo(),
      () => editor.commands.redo(),
      () => select(editor, posAfter(editor, 'g')),
    ];
    for (const step of steps) {
      step();
      expect(syntaxRevealKey.getState(editor.state)).toEqual(findSyntaxMarkers(editor.state.doc));
    }
  });

  test('moving the caret and typing look only at the blocks around the caret', () => {
    const editor = open(doc(...Array.from({ length: 1000 }, (_, i) => p('para ', strong(String(i)), ' text'))));
    select(editor, posAfter(editor, 'para 5'));
    const middle = posAfter(editor, 'para 500');
    const visited = nodesVisitedBy(() => {
      select(editor, middle);
      typeText(editor, '0');
      press(editor, 'Backspace');
    });
    expect(shownText(editor).split('\n')[500]).toBe('para **500** text');
    // The document has 4000 nodes.
    expect(visited).toBeLessThan(400);
  }, 20000);

  test('a selected rule between blocks looks at nothing but itself', () => {
    const editor = open(doc(...Array.from({ length: 300 }, (_, i) => p('para ', strong(String(i)))), block('horizontalRule')(), p('end')));
    const rule = editor.state.doc.content.size - editor.state.doc.lastChild!.nodeSize - 1;
    const visited = nodesVisitedBy(() => editor.view.dispatch(editor.state.tr.setSelection(NodeSelection.create(editor.state.doc, rule))));
    expect(editor.state.selection).toBeInstanceOf(NodeSelection);
    expect(visited).toBeLessThan(50);
  });
});

describe('syntax reveal after a click', () => {
  /** Moves the caret as a click does: the library marks such a selection as the pointer's. */
  const click = (editor: ReturnType<typeof open>, pos: number) => {
    const { state } = editor.view;
    editor.view.dispatch(state.tr.setSelection(TextSelection.create(state.doc, pos)).setMeta('pointer', true));
  };

  test('the text holds still while a double click may follow, then the markers follow the caret', () => {
    vi.useFakeTimers();
    try {
      const editor = open('**ab** cd ef');
      select(editor, posAfter(editor, 'a'));
      expect(shownText(editor)).toBe('**ab** cd ef');
      // The first press of a double click on "ef": nothing moves under the pointer yet.
      click(editor, posAfter(editor, 'e'));
      expect(shownText(editor)).toBe('**ab** cd ef');
      // The second press lands where the first did, and selects the word there.
      const word = posAfter(editor, 'ef');
      const { state } = editor.view;
      editor.view.dispatch(state.tr.setSelection(TextSelection.create(state.doc, word - 2, word)).setMeta('pointer', true));
      vi.advanceTimersByTime(POINTER_SETTLE_MS);
      expect(shownText(editor)).toBe('ab cd ef');
      const { from, to } = editor.state.selection;
      expect(editor.state.doc.textBetween(from, to)).toBe('ef');
    } finally {
      vi.useRealTimers();
    }
  });

  test('a key typed before the pointer settles shows the markers at once', () => {
    vi.useFakeTimers();
    try {
      const editor = open('cd **ab**');
      click(editor, posAfter(editor, 'a'));
      expect(shownText(editor)).toBe('cd ab');
      typeText(editor, 'x');
      expect(shownText(editor)).toBe('cd **axb**');
    } finally {
      vi.useRealTimers();
    }
  });
});

describe('a format switched on with nothing selected', () => {
  test.each([
    ['Mod-b', '**'],
    ['Mod-i', '*'],
    ['Mod-e', '`'],
  ])('%s, typing, %s again: everything typed between is formatted; each undo takes back one key, leaving nothing behind', (key, delimiter) => {
    vi.useFakeTimers();
    try {
      const editor = open('one');
      select(editor, posAfter(editor, 'one'));
      const states = [editorToMarkdown(editor)];
      // A key at a time, each its own undo step.
      const typeSlowly = (text: string) => {
        for (const ch of text) {
          vi.advanceTimersByTime(1000);
          typeText(editor, ch);
          states.push(editorToMarkdown(editor));
        }
      };
      typeSlowly(' ');
      press(editor, key);
      typeSlowly('two');
      press(editor, key);
      typeSlowly(' three');
      expect(editorToMarkdown(editor)).toBe(`one ${delimiter}two${delimiter} three`);
      const undone: string[] = [];
      while (editor.can().undo()) {
        press(editor, 'Mod-z');
        undone.push(editorToMarkdown(editor));
      }
      expect(undone).toEqual(states.slice(0, -1).reverse());
      while (editor.can().redo()) press(editor, 'Mod-Shift-z');
      expect(editorToMarkdown(editor)).toBe(`one ${delimiter}two${delimiter} three`);
    } finally {
      vi.useRealTimers();
    }
  });

  test('bold switched on inside italic text carries both on; switched off, italic goes on', () => {
    const editor = open('*ab*');
    select(editor, posAfter(editor, 'a'));
    press(editor, 'Mod-b');
    typeText(editor, 'XY');
    press(editor, 'Mod-b');
    typeText(editor, 'z');
    expect(editorToMarkdown(editor)).toBe('*a**XY**zb*');
  });

  test('a letter typed after a run reached by a click still carries no formatting', () => {
    const editor = open('an **it** x');
    select(editor, posAfter(editor, 'it'));
    typeText(editor, 'ZW');
    expect(editorToMarkdown(editor)).toBe('an **it**ZW x');
  });
});
