// @vitest-environment jsdom
import { act, cleanup, renderHook } from '@testing-library/react';
import type { Editor } from '@tiptap/core';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { installFakeHost, type FakeHost } from '../../foundation/testing';
import type { Node as PMNode } from '@tiptap/pm/model';
import { Transform } from '@tiptap/pm/transform';
import { blockquote, code, doc, editorWith, leaf, li, marker, p, pre, schema, strong, ul } from '../test/builder';
import { collectSpellWords } from './spellWords';
import { clearSpellCache, markWordCorrect, misspelledWordAt, spellStatusCache, spellcheckKey } from './spellcheckExtension';
import { spellingMenuEntries, useSpellSuggestions } from './spellingMenu';
import { tokenizeSpellWords } from './tokenizeSpellWords';

const words = (text: string) => tokenizeSpellWords(text).map((w) => w.word);

describe('tokenizeSpellWords', () => {
  test('only prose words are kept', () => {
    expect(
      words('Teh NASA a x2 https://example.com/page me@example.com /usr/lib notes.txt C:\\dir snake_case ok.'),
    ).toEqual(['Teh', 'ok']);
  });
  test.each([
    ["don't", ["don't"]],
    ['don’t', ['don’t']],
    ["dogs' ", ['dogs']],
    ['well-known', ['well', 'known']],
    ['"quoted," (words)', ['quoted', 'words']],
    ['café naïve', ['café', 'naïve']],
    ['e\u0301te\u0301', ['e\u0301te\u0301']],
    ['日本語', ['日本語']],
    ['ÉCOLE École', ['École']],
  ])('%j gives %j', (text, expected) => {
    expect(words(text)).toEqual(expected);
  });
  test('offsets are code-unit offsets in the text', () => {
    expect(tokenizeSpellWords('  héllo, wörld')).toEqual([
      { word: 'héllo', from: 2, to: 7 },
      { word: 'wörld', from: 9, to: 14 },
    ]);
  });
});

describe('collectSpellWords', () => {
  const collected = (d: ReturnType<typeof doc>) => collectSpellWords(d).map((w) => [w.word, d.textBetween(w.from, w.to)]);

  test('code, code blocks and frontmatter are never read', () => {
    const d = doc(p('Alpha ', code('betta'), ' gamma'), pre('js')('delta epsilon'));
    expect(collected(d)).toEqual([
      ['Alpha', 'Alpha'],
      ['gamma', 'gamma'],
    ]);
  });
  test('a word cut by an image stays one token: its parts are checked when the token is prose', () => {
    const d = doc(p('hel', leaf('image', { src: 'x.png' }), 'lo there'));
    expect(collected(d).map((w) => w[0])).toEqual(['hel', 'lo', 'there']);
    const file = doc(p('read', leaf('image', { src: 'x.png' }), 'me.txt now'));
    expect(collected(file).map((w) => w[0])).toEqual(['now']);
  });
  test('revealed markers are left out of the words and their bounds', () => {
    // "x " 1–3, marker 3–5, "wrod" 5–9, marker 9–11.
    const d = doc(p('x ', marker('bold')('**'), strong('wrod'), marker('bold')('**')));
    expect(collectSpellWords(d)).toEqual([{ word: 'wrod', from: 5, to: 9 }]);
  });
  test('after edits, the words are those of the whole document, nested blocks included', () => {
    // Blocks an edit did not make anew are not walked again; their words must land where they are now.
    const words = (d: PMNode) => collectSpellWords(d).map((w) => [w.word, d.textBetween(w.from, w.to), w.from]);
    const walk = (d: PMNode) => {
      const found: (string | number)[][] = [];
      d.descendants((node, pos) => {
        if (node.type.spec.code) return false;
        if (!node.isTextblock) return true;
        for (const w of collectSpellWords(doc(node.copy(node.content)))) found.push([w.word, d.textBetween(pos + w.from, pos + w.to), pos + w.from]);
        return false;
      });
      return found;
    };
    let d: PMNode = doc(p('one twoo'), blockquote(p('three'), ul(li(p('fourr fiive')))), pre(null)('not read'), p('six'));
    const steps = [
      (x: PMNode) => new Transform(x).insert(1, schema.text('zero ')).doc,
      (x: PMNode) => new Transform(x).delete(0, x.child(0).nodeSize).doc,
      (x: PMNode) => new Transform(x).insert(x.content.size, x.child(0)).doc,
      (x: PMNode) => new Transform(x).insert(0, p('new ', marker('bold')('**'), strong('bolld'), marker('bold')('**'))).doc,
    ];
    for (const step of steps) {
      expect(words(d)).toEqual(walk(d));
      d = step(d);
    }
    expect(words(d)).toEqual(walk(d));
  });
});

describe('the spellcheck extension', () => {
  let host: FakeHost;
  const editors: Editor[] = [];
  const make = (text: string) => {
    const e = editorWith(text);
    editors.push(e);
    return e;
  };
  const marked = (e: Editor) =>
    spellcheckKey
      .getState(e.state)!
      .decorations.find()
      .map((d) => e.state.doc.textBetween(d.from, d.to));
  const asked = () => host.calls.filter((c) => c.cmd === 'spell_check').map((c) => c.args.words);
  /** The block ranges of every drawing transaction of `e` from now on, one list per transaction. */
  const drawsOf = (e: Editor) => {
    const draws: { from: number; to: number }[][] = [];
    e.on('transaction', ({ transaction }) => {
      const meta = transaction.getMeta(spellcheckKey) as { kind: string; ranges?: { from: number; to: number }[] } | undefined;
      if (meta?.kind === 'checked' && meta.ranges?.length) draws.push(meta.ranges);
    });
    return draws;
  };

  beforeEach(() => {
    vi.useFakeTimers();
    host = installFakeHost();
    spellStatusCache.clear();
    host.on('spell_check', (args) => (args.words as string[]).filter((w) => /^(Teh|wrod|recieve)$/.test(w)));
  });
  afterEach(() => {
    for (const e of editors.splice(0)) e.destroy();
    vi.useRealTimers();
  });

  const checkNow = async () => {
    await vi.advanceTimersByTimeAsync(350);
  };

  test('nothing is checked while off; on, the new words are asked once and the wrong ones marked', async () => {
    const e = make('Teh cat and the wrod, teh cat.');
    await checkNow();
    expect(asked()).toEqual([]);
    e.commands.setSpellCheckEnabled(true);
    await checkNow();
    expect(asked()).toEqual([['Teh', 'cat', 'and', 'the', 'wrod', 'teh']]);
    expect(marked(e)).toEqual(['Teh', 'wrod']);
    expect(misspelledWordAt(e.state, 20)).toEqual({ word: 'wrod', from: 17, to: 21 });
    expect(misspelledWordAt(e.state, 10)).toBeNull();

    // Typing sends nothing until a pause, then only the new word.
    e.commands.setTextSelection(e.state.doc.content.size - 1);
    e.commands.insertContent(' recieve');
    await vi.advanceTimersByTimeAsync(100);
    expect(asked()).toHaveLength(1);
    await checkNow();
    expect(asked()[1]).toEqual(['recieve']);
    expect(marked(e)).toEqual(['Teh', 'wrod', 'recieve']);

    e.commands.setSpellCheckEnabled(false);
    expect(marked(e)).toEqual([]);
    e.commands.setSpellCheckEnabled(true);
    expect(marked(e)).toEqual(['Teh', 'wrod', 'recieve']);
  });

  test('a failed check marks nothing and asks the same words again after the next edit', async () => {
    host.on('spell_check', () => {
      throw { kind: 'Unknown' };
    });
    const e = make('Teh end');
    e.commands.setSpellCheckEnabled(true);
    await checkNow();
    expect(marked(e)).toEqual([]);
    host.on('spell_check', (args) => (args.words as string[]).filter((w) => w === 'Teh'));
    e.commands.setTextSelection(e.state.doc.content.size - 1);
    e.commands.insertContent('x');
    await checkNow();
    expect(asked()[1]).toEqual(['Teh', 'endx']);
    expect(marked(e)).toEqual(['Teh']);
  });

  test('an edit made while the host answers is not drawn at the old positions', async () => {
    let answer: (wrong: string[]) => void = () => {};
    host.on('spell_check', () => new Promise((resolve) => (answer = resolve)));
    const e = make('Teh end');
    e.commands.setSpellCheckEnabled(true);
    await checkNow();
    e.commands.insertContentAt(1, 'Oh ');
    answer(['Teh']);
    await vi.advanceTimersByTimeAsync(0);
    expect(marked(e)).toEqual([]);
    host.on('spell_check', () => []);
    await checkNow();
    expect(marked(e)).toEqual(['Teh']);
  });

  test('a word marked correct clears in every editor; clearing the cache asks again', async () => {
    const a = make('wrod one');
    const b = make('wrod two');
    a.commands.setSpellCheckEnabled(true);
    b.commands.setSpellCheckEnabled(true);
    await checkNow();
    expect([marked(a), marked(b)]).toEqual([['wrod'], ['wrod']]);
    markWordCorrect('wrod');
    expect([marked(a), marked(b)]).toEqual([[], []]);
    const before = asked().length;
    await checkNow();
    expect(asked().length).toBe(before);
    clearSpellCache();
    await checkNow();
    expect(marked(a)).toEqual(['wrod']);
  });

  test('a large document is read in slices and gives the page a turn between them', async () => {
    const paragraphs = Array.from({ length: 60 }, (_, i) => `Paragraph ${i} with teh sevral words to wrod check.`).join('\n\n');
    const e = make(paragraphs);
    e.commands.setSpellCheckEnabled(true);
    const now = vi.spyOn(performance, 'now');
    let clock = 0;
    // Every block read costs two milliseconds: four blocks a slice.
    now.mockImplementation(() => (clock += 2));
    await vi.advanceTimersByTimeAsync(300);
    // The first slice is read; the rest waits for its turns.
    expect(asked()).toEqual([]);
    let turns = 0;
    while (asked().length === 0 && turns < 100) {
      await vi.advanceTimersByTimeAsync(0);
      turns++;
    }
    expect(turns).toBeGreaterThan(10);
    // The marks are drawn in slices too, with a turn between them.
    const draws = drawsOf(e);
    await vi.runAllTimersAsync();
    now.mockRestore();
    expect(asked()).toHaveLength(1);
    expect(marked(e)).toHaveLength(60);
    expect(draws.length).toBeGreaterThan(5);
    expect(draws.flat()).toHaveLength(60);
  }, 20_000);

  test('a later pass draws only the blocks an edit touched, and the blocks whose words had no verdict', async () => {
    const e = make('Teh one.\n\nTwo wrod.\n\nThree here.');
    e.commands.setSpellCheckEnabled(true);
    await checkNow();
    expect(marked(e)).toEqual(['Teh', 'wrod']);
    const draws = drawsOf(e);
    const blockText = (r: { from: number; to: number }) => e.state.doc.textBetween(r.from, r.to);

    e.commands.insertContentAt(e.state.doc.content.size - 1, ' recieve');
    await checkNow();
    expect(draws.map((d) => d.map(blockText))).toEqual([['Three here. recieve']]);
    expect(marked(e)).toEqual(['Teh', 'wrod', 'recieve']);

    // A check that fails leaves the edited block to the next pass, after an edit elsewhere.
    host.on('spell_check', () => {
      throw { kind: 'Unknown' };
    });
    e.commands.insertContentAt(4, 'x');
    await checkNow();
    host.on('spell_check', (args) => (args.words as string[]).filter((w) => w === 'onex'));
    draws.length = 0;
    e.commands.insertContentAt(e.state.doc.content.size - 1, '!');
    await checkNow();
    expect(draws.flat().map(blockText).sort()).toEqual(['Tehx one.', 'Three here. recieve!']);
    // Where the screen cannot be told, the block at the caret comes first.
    expect(draws[0].map(blockText)).toEqual(['Three here. recieve!']);
    expect(marked(e)).toEqual(['wrod', 'recieve']);
  });

  test.each([
    ['the paragraph replaced whole (as source mode gives back an edited block)', (e: Editor) => {
      const second = e.state.doc.child(1);
      const at = e.state.doc.child(0).nodeSize;
      e.view.dispatch(e.state.tr.replaceWith(at, at + second.nodeSize, schema.nodes.paragraph.create(null, schema.text('Two words.'))));
    }],
    ['the paragraph deleted', (e: Editor) => {
      const at = e.state.doc.child(0).nodeSize;
      e.view.dispatch(e.state.tr.delete(at, at + e.state.doc.child(1).nodeSize));
    }],
  ])('undoing %s puts its marks back', async (_what, edit) => {
    const e = make('Teh one.\n\nTwo wrod.\n\nThree here.');
    e.commands.setSpellCheckEnabled(true);
    await checkNow();
    expect(marked(e)).toEqual(['Teh', 'wrod']);
    edit(e);
    await checkNow();
    expect(marked(e)).toEqual(['Teh']);
    e.commands.undo();
    await checkNow();
    expect(e.state.doc.textBetween(0, e.state.doc.content.size, '\n')).toBe('Teh one.\nTwo wrod.\nThree here.');
    expect(marked(e)).toEqual(['Teh', 'wrod']);
  });

  test("where the view's walk over the document alone takes more than a frame, many blocks' marks go in a few transactions", async () => {
    const e = make(Array.from({ length: 30 }, (_, i) => `Paragraph ${i} with wrod.`).join('\n\n'));
    const now = vi.spyOn(performance, 'now');
    let clock = 0;
    now.mockImplementation(() => clock);
    // Every drawing transaction costs the view 100 ms, whatever it draws.
    const dispatch = e.view.dispatch.bind(e.view);
    e.view.dispatch = (tr) => {
      if ((tr.getMeta(spellcheckKey) as { kind?: string } | undefined)?.kind === 'checked') clock += 100;
      dispatch(tr);
    };
    const draws = drawsOf(e);
    e.commands.setSpellCheckEnabled(true);
    await vi.runAllTimersAsync();
    now.mockRestore();
    expect(marked(e)).toHaveLength(30);
    expect(draws.flat()).toHaveLength(30);
    expect(draws.length).toBeLessThanOrEqual(3);
  });

  test('a pass whose blocks have no mark before or after draws nothing, and those blocks count as drawn', async () => {
    const e = make('Teh one.\n\nTwo here.\n\nThree here.');
    e.commands.setSpellCheckEnabled(true);
    await checkNow();
    const draws = drawsOf(e);
    const blockText = (r: { from: number; to: number }) => e.state.doc.textBetween(r.from, r.to);
    // Correct words typed into a block without marks: the view is not asked to draw.
    e.commands.insertContentAt(e.state.doc.content.size - 1, ' more');
    await checkNow();
    expect(draws).toEqual([]);
    expect(marked(e)).toEqual(['Teh']);
    // That block is not drawn again by the next pass; a block gaining a mark is.
    e.commands.insertContentAt(e.state.doc.content.size - 1, ' wrod');
    await checkNow();
    expect(draws.map((d) => d.map(blockText))).toEqual([['Three here. more wrod']]);
    expect(marked(e)).toEqual(['Teh', 'wrod']);
    draws.length = 0;
    e.commands.insertContentAt(4, 'x');
    await checkNow();
    expect(draws.map((d) => d.map(blockText))).toEqual([['Tehx one.']]);
    expect(marked(e)).toEqual(['wrod']);
  });
});

describe('the spelling entries of the context menu', () => {
  let host: FakeHost;
  let e: Editor;
  const errors: string[] = [];
  beforeEach(async () => {
    vi.useFakeTimers();
    host = installFakeHost();
    spellStatusCache.clear();
    errors.length = 0;
    host.on('spell_check', (args) => (args.words as string[]).filter((w) => w === 'wrod'));
    e = editorWith('a wrod here');
    e.commands.setSpellCheckEnabled(true);
    await vi.advanceTimersByTimeAsync(350);
  });
  afterEach(() => {
    e.destroy();
    vi.useRealTimers();
  });
  const labels = (entries: ReturnType<typeof spellingMenuEntries>) => entries.map((x) => (x.kind === 'item' ? x.label : '—'));
  const onError = (m: string) => errors.push(m);

  test('no word under the pointer, no entries', () => {
    expect(spellingMenuEntries(e, 1, ['x'], onError)).toEqual([]);
  });

  test('at most five suggestions; one replaces exactly the word and is checked after a pause', async () => {
    const entries = spellingMenuEntries(e, 4, ['word', 'wood', 'rod', 'prod', 'wrid', 'wrot'], onError);
    expect(labels(entries)).toEqual(['word', 'wood', 'rod', 'prod', 'wrid', '—', 'Add to Dictionary', 'Ignore', '—']);
    (entries[0] as { run: () => void }).run();
    expect(e.getText()).toBe('a word here');
    await vi.advanceTimersByTimeAsync(350);
    expect(host.calls.filter((c) => c.cmd === 'spell_check').pop()!.args.words).toEqual(['word']);
    expect(misspelledWordAt(e.state, 4)).toBeNull();
  });

  test.each([
    ['Add to Dictionary', 'spell_add_word'],
    ['Ignore', 'spell_ignore_word'],
  ])('%s tells the host, then the mark goes; a failure keeps it and says so', async (label, cmd) => {
    const run = () => (spellingMenuEntries(e, 4, [], onError).find((x) => x.kind === 'item' && x.label === label) as { run: () => void }).run();
    host.on(cmd, () => {
      throw { kind: 'WriteFailed' };
    });
    run();
    await vi.advanceTimersByTimeAsync(0);
    expect(errors).toEqual(["Couldn't update the dictionary."]);
    expect(misspelledWordAt(e.state, 4)?.word).toBe('wrod');
    host.on(cmd, () => null);
    run();
    await vi.advanceTimersByTimeAsync(0);
    expect(host.calls.filter((c) => c.cmd === cmd).map((c) => c.args)).toEqual([{ word: 'wrod' }, { word: 'wrod' }]);
    expect(misspelledWordAt(e.state, 4)).toBeNull();
  });
});

describe('useSpellSuggestions', () => {
  afterEach(() => cleanup());

  test('empty for no word and until the host answers; a late answer for an earlier word is dropped', async () => {
    const host = installFakeHost();
    const pending = new Map<string, (v: string[]) => void>();
    host.on('spell_suggestions', (args) => new Promise((resolve) => pending.set(args.word as string, resolve)));
    const { result, rerender } = renderHook(({ word }: { word: string | null }) => useSpellSuggestions(word), {
      initialProps: { word: null as string | null },
    });
    expect(result.current).toEqual([]);
    rerender({ word: 'wrod' });
    expect(result.current).toEqual([]);
    rerender({ word: 'teh' });
    await act(async () => pending.get('wrod')!(['word']));
    expect(result.current).toEqual([]);
    await act(async () => pending.get('teh')!(['the', 'tech']));
    expect(result.current).toEqual(['the', 'tech']);
  });
});
