import { Editor } from '@tiptap/core';
import { EditorView } from '@codemirror/view';
import { act, render } from '@testing-library/react';
import { beforeAll, describe, expect, test, vi } from 'vitest';
import { codeLanguageNames } from './extensions/codeGrammars';
import { imageFilesFromClipboard, imageFilesFromPastedSlice } from './image/imageInsertion';
import { codeLanguages, loadCodeLanguages } from './extensions/codeLanguages';
import { editorToHtml, editorToMarkdown, editorToPlainText } from './markdown/conversions';
import { createEditorExtensions } from './createEditorExtensions';
import { normalizeMarkdown } from './normalizeMarkdown';
import { deferredReportDelayMs, MarkdownEditor } from './MarkdownEditor';
import { testDocument } from './test/testDocument';
import { setEditorMarkdown } from './markdown/setEditorMarkdown';
import { SourceView } from './SourceView';

describe('createEditorExtensions', () => {
  test('the extensions in order', () => {
    expect(createEditorExtensions().map((e) => e.name)).toEqual([
      'starterKit', 'placeholder', 'image', 'taskList', 'taskItem', 'tightTaskList', 'joinedLists', 'table', 'tableRow',
      'tableHeader', 'tableCell', 'codeBlock', 'search', 'pairedAutoInsertion', 'footnoteReference',
      'footnoteDefinition', 'wikilink', 'frontmatter', 'text', 'rawHtmlBlock', 'rawHtmlInline', 'oversizedBlock',
      'linkDefinition', 'softBreak', 'listItemBackspace', 'listShortcuts', 'syntaxMarker', 'syntaxMarkerClipboard',
      'syntaxReveal', 'spellcheck', 'focusMode', 'markdown', 'clearDocumentCheck',
    ]);
  });

  test('no underline, no separate code block from the starter kit', () => {
    const editor = new Editor({ extensions: createEditorExtensions() });
    expect(editor.schema.marks.underline).toBeUndefined();
    expect(editor.extensionManager.extensions.filter((e) => e.name === 'codeBlock')).toHaveLength(1);
    editor.destroy();
  });

  test.each([
    [undefined, 'Start writing…'],
    [null, 'Start writing…'],
    ['', ''],
    ['Write here', 'Write here'],
  ])('placeholder %j shows %j', (placeholder, shown) => {
    const ext = createEditorExtensions({ placeholder }).find((e) => e.name === 'placeholder')!;
    expect(ext.options.placeholder).toBe(shown);
  });

  test.each<[string, string, boolean]>([
    ['an empty document', '', true],
    ['a document of words', 'words', false],
    ['an empty paragraph after another', 'a\n\n<p></p>', false],
    ['an empty list item alone', '- ', false],
  ])('the hint in %s: %s', (_name, markdown, shown) => {
    const editor = new Editor({
      element: document.createElement('div'),
      extensions: createEditorExtensions({ placeholder: 'Write here', highlight: false }),
      content: markdown,
    });
    try {
      const hinted = editor.view.dom.querySelectorAll('.is-editor-empty[data-placeholder="Write here"]');
      expect(hinted.length).toBe(shown ? 1 : 0);
      if (shown) expect(hinted[0]).toBe(editor.view.dom.firstElementChild);
    } finally {
      editor.destroy();
    }
  });
});

describe('code languages', () => {
  beforeAll(() => loadCodeLanguages());

  test('15 grammars under 25 names, without the library aliases', () => {
    expect(codeLanguages.listLanguages()).toHaveLength(15);
    const names = codeLanguageNames.flatMap(([, , n]) => n);
    expect(names).toHaveLength(25);
    for (const name of names) expect(codeLanguages.registered(name)).toBe(true);
    for (const alias of ['sh', 'zsh', 'h', 'hpp', 'cc', 'golang', 'mjs', 'cjs', 'jsonc', 'mkdown', 'gyp', 'svg', 'mysql']) {
      expect(codeLanguages.registered(alias)).toBe(false);
    }
  });

  test('tsx is highlighted as TypeScript', () => {
    const code = 'interface A { b: number }';
    expect(codeLanguages.highlight('tsx', code).children).toEqual(codeLanguages.highlight('typescript', code).children);
  });
});

describe('whole-document conversions', () => {
  const editor = () => new Editor({ extensions: createEditorExtensions({ highlight: false }), content: '# T\n\na [[p|q]] <kbd> b  \nc ![i](x.png)[^1]\n\n[^1]: n' });

  test('Markdown', () => expect(editorToMarkdown(editor())).toBe('# T\n\na [[p|q]] <kbd> b\\\nc ![i](x.png)[^1]\n\n[^1]: n'));
  test('plain text with atoms as their text forms', () => expect(editorToPlainText(editor())).toBe('T\n\na q <kbd> b\nc \n\n\n\nn'));
  test('HTML in the schema forms', () => {
    const html = editorToHtml(editor());
    expect(html).toContain('<a class="lq-wikilink" data-wikilink="" data-target="p" data-alias="q">q</a>');
    expect(html).toContain('<span class="lq-raw-html-inline" data-raw-html="">&lt;kbd&gt;</span>');
    expect(html).toContain('<sup class="lq-footnote-ref" data-footnote-ref="" data-footnote-label="1">[1]</sup>');
  });
});

describe('setEditorMarkdown', () => {
  test('replaces the content as an undoable edit', () => {
    const ed = new Editor({ extensions: createEditorExtensions({ highlight: false }), content: 'a' });
    setEditorMarkdown(ed, '**b**');
    expect(editorToMarkdown(ed)).toBe('**b**');
    ed.commands.undo();
    expect(editorToMarkdown(ed)).toBe('a');
  });

  test('leaves a read-only editor alone', () => {
    const ed = new Editor({ extensions: createEditorExtensions({ highlight: false }), content: 'a', editable: false });
    setEditorMarkdown(ed, 'b');
    expect(editorToMarkdown(ed)).toBe('a');
  });
});

describe('MarkdownEditor', () => {
  test('renders the scroll region and content classes', () => {
    const { container } = render(
      <MarkdownEditor document={testDocument('a')} hidden options={{ focusMode: true, typewriterMode: true, strikethroughCompletedTasks: true, spellCheckUnderline: false }} />,
    );
    const region = container.querySelector('.editor-scroll-region')!;
    expect(region.className).toBe('editor-scroll-region editor-scroll-region--hidden');
    expect(region.querySelector('.editor-content')!.className).toBe(
      'editor-content focus-mode typewriter-mode strikethrough-tasks hide-spelling-marks',
    );
    expect(region.querySelector('.editor-content .ProseMirror')).not.toBeNull();
    // The program's own spelling marks replace the webview's.
    expect(region.querySelector('.ProseMirror')!.getAttribute('spellcheck')).toBe('false');
    // Not walked by React's selection save at every commit (see reactSelectionWalk.ts).
    expect((region.querySelector('.ProseMirror') as HTMLElement).contentEditable).not.toBe('true');
  });

  test.each([
    [99, 'end'],
    [-5, 'start'],
  ])('initial caret %i goes to the %s', (pos, where) => {
    let editor: Editor | null = null;
    render(<MarkdownEditor document={testDocument('abc')} initialView={{ cursorPos: pos }} onReady={(e) => (editor = e)} />);
    const { from } = editor!.state.selection;
    expect(from).toBe(where === 'end' ? 4 : 1);
  });

  test.each([
    ['Markdown look stays text', ' a **real** paste', 'x a \\*\\*real\\*\\* paste', []],
    ['underscores and backticks too', ' _b_ `c` ~~d~~', 'x \\_b\\_ \\`c\\` \\~\\~d\\~\\~', []],
    ['an address becomes a link', ' see https://example.com', 'x see <https://example.com>', ['link']],
  ])('pasted plain text: %s', (_what, pasted, markdown, marks) => {
    let editor: Editor | null = null;
    // The page has no layout here: the caret is brought into view by a stand-in.
    render(<MarkdownEditor document={testDocument('x')} onReady={(e) => (editor = e)} options={{ typewriterMode: true, centerCaretInView: () => {} }} />);
    act(() => {
      editor!.commands.setTextSelection(editor!.state.doc.content.size - 1);
      // What the webview hands over for plain text on the clipboard.
      editor!.view.pasteText(pasted, new Event('paste') as ClipboardEvent);
    });
    expect(editorToMarkdown(editor!)).toBe(markdown);
    const found = new Set<string>();
    editor!.state.doc.descendants((node) => node.marks.forEach((m) => found.add(m.type.name)));
    expect([...found]).toEqual(marks);
  });

  test("a picture the webview pasted itself goes to the image module, read back from its blob address; nothing is inserted", async () => {
    vi.stubGlobal('fetch', async () => ({ blob: async () => new Blob([new Uint8Array([137, 80, 78, 71])], { type: 'image/png' }) }));
    try {
      let editor: Editor | null = null;
      const pasted = vi.fn();
      render(
        <MarkdownEditor
          document={testDocument('x')}
          onReady={(e) => (editor = e)}
          images={{ fromClipboard: imageFilesFromClipboard, fromPastedSlice: imageFilesFromPastedSlice, insert: pasted }}
        />,
      );
      // The paste event of the webview carries no clipboard data: the picture arrives as HTML.
      act(() => {
        editor!.view.pasteHTML('<img src="blob:lq://localhost/5e1f">', new Event('paste') as ClipboardEvent);
      });
      await vi.waitFor(() => expect(pasted).toHaveBeenCalledTimes(1));
      expect(pasted.mock.calls[0][0].map((f: { extension: string }) => f.extension)).toEqual(['png']);
      expect(editorToMarkdown(editor!)).toBe('x');
    } finally {
      vi.unstubAllGlobals();
    }
  });

  test('a render of the tab leaves the view alone; what the editor hands over goes to the document given last', () => {
    vi.useFakeTimers();
    try {
      let editor: Editor | null = null;
      const first = vi.fn();
      const second = vi.fn();
      const shown = (changed: (markdown: string) => void, active: boolean) => (
        <MarkdownEditor document={testDocument('abc', { changed })} active={active} options={{ focusMode: false }} initialView={{}} onReady={(e) => (editor = e)} />
      );
      const { rerender } = render(shown(first, true));
      const updates = vi.spyOn(editor!.view, 'updateState');
      // Fresh props objects and handlers, as every render of a document tab gives.
      rerender(shown(second, true));
      rerender(shown(second, true));
      expect(updates).not.toHaveBeenCalled();
      act(() => {
        editor!.commands.insertContentAt(2, 'x');
      });
      vi.advanceTimersByTime(deferredReportDelayMs);
      expect(first).not.toHaveBeenCalled();
      expect(second).toHaveBeenLastCalledWith('axbc');
      // Going off screen still stops input, and coming back starts it again.
      rerender(shown(second, false));
      expect(editor!.isEditable).toBe(false);
      rerender(shown(second, true));
      expect(editor!.isEditable).toBe(true);
    } finally {
      vi.useRealTimers();
    }
  });

  test('reports Markdown after a change, and only then', () => {
    vi.useFakeTimers();
    try {
      const onChange = vi.fn();
      let editor: Editor | null = null;
      render(<MarkdownEditor document={testDocument('**ac**', { changed: onChange })} onReady={(e) => (editor = e)} />);
      act(() => {
        editor!.commands.setTextSelection(2);
      });
      // The caret inside bold text shows its markers, which is no change of the document.
      expect(editor!.state.doc.textContent).toBe('**ac**');
      vi.advanceTimersByTime(deferredReportDelayMs * 2);
      expect(onChange).not.toHaveBeenCalled();
      act(() => {
        editor!.commands.insertContent('b');
      });
      vi.advanceTimersByTime(deferredReportDelayMs);
      expect(onChange).toHaveBeenCalledTimes(1);
      expect(onChange).toHaveBeenLastCalledWith('**abc**');
    } finally {
      vi.useRealTimers();
    }
  });

  test('a pause that ended while the page was busy with the key is waited for once more', () => {
    vi.useFakeTimers();
    try {
      const onChange = vi.fn();
      let editor: Editor | null = null;
      render(<MarkdownEditor document={testDocument('abc', { changed: onChange })} onReady={(e) => (editor = e)} />);
      act(() => {
        editor!.commands.insertContentAt(4, 'd');
      });
      // The key's own work (a very long document) outlasts the pause.
      vi.setSystemTime(Date.now() + deferredReportDelayMs * 2);
      vi.advanceTimersByTime(deferredReportDelayMs);
      expect(onChange).not.toHaveBeenCalled();
      // A key typed meanwhile starts the pause again.
      act(() => {
        editor!.commands.insertContentAt(5, 'e');
      });
      vi.setSystemTime(Date.now() + deferredReportDelayMs * 2);
      vi.advanceTimersByTime(deferredReportDelayMs);
      expect(onChange).not.toHaveBeenCalled();
      // Once: a page that stays busy still gets the text.
      vi.setSystemTime(Date.now() + deferredReportDelayMs * 2);
      vi.advanceTimersByTime(deferredReportDelayMs);
      expect(onChange).toHaveBeenCalledTimes(1);
      expect(onChange).toHaveBeenLastCalledWith('abcde');
    } finally {
      vi.useRealTimers();
    }
  });

  test('a change is reported at once as pending and its Markdown after a pause, or on request', () => {
    vi.useFakeTimers();
    try {
      const onChange = vi.fn();
      const onPending = vi.fn();
      let flush: (() => void) | null = null;
      let editor: Editor | null = null;
      const { unmount } = render(
        <MarkdownEditor
          document={testDocument('abc', { changed: onChange, pending: onPending, setFlush: (f) => (flush = f) })}
          onReady={(e) => (editor = e)}
        />,
      );
      act(() => {
        editor!.commands.insertContentAt(4, 'd');
        editor!.commands.insertContentAt(5, 'e');
      });
      expect(onPending).toHaveBeenCalledTimes(1);
      expect(onChange).not.toHaveBeenCalled();
      vi.advanceTimersByTime(deferredReportDelayMs);
      expect(onChange).toHaveBeenCalledTimes(1);
      expect(onChange).toHaveBeenLastCalledWith('abcde');

      act(() => {
        editor!.commands.insertContentAt(6, 'f');
      });
      expect(onPending).toHaveBeenCalledTimes(2);
      flush!();
      expect(onChange).toHaveBeenLastCalledWith('abcdef');
      vi.advanceTimersByTime(deferredReportDelayMs);
      expect(onChange).toHaveBeenCalledTimes(2);

      // Typing on without a pause writes nothing until the pause.
      for (let i = 0; i < 12; i++) {
        act(() => {
          editor!.commands.insertContentAt(7 + i, 'g');
        });
        vi.advanceTimersByTime(deferredReportDelayMs - 50);
      }
      expect(onChange).toHaveBeenCalledTimes(2);
      vi.advanceTimersByTime(50);
      expect(onChange).toHaveBeenCalledTimes(3);

      // A change still pending when the editor goes is written out once, and the flush is withdrawn.
      act(() => {
        editor!.commands.insertContentAt(5, 'h');
      });
      const calls = onChange.mock.calls.length;
      unmount();
      expect(flush).toBeNull();
      expect(onChange).toHaveBeenCalledTimes(calls + 1);
      expect(onChange).toHaveBeenLastCalledWith('abcdhefgggggggggggg');
      vi.advanceTimersByTime(deferredReportDelayMs * 10);
      expect(onChange).toHaveBeenCalledTimes(calls + 1);
    } finally {
      vi.useRealTimers();
    }
  });

  test('the Markdown of the document as first shown comes when idle after the first paint, or at once on request', async () => {
    const raw = '* one\n* two\n\n- [x] done\n\n| a |\n|---|\n| 1 |\n';
    const normalized = normalizeMarkdown(raw);
    // Shown as it is read, and written out later.
    const later = vi.fn();
    let editor: Editor | null = null;
    const first = render(<MarkdownEditor document={testDocument(raw, { normalized: later })} onReady={(e) => (editor = e)} />);
    expect(later).not.toHaveBeenCalled();
    expect(first.container.querySelector('li[data-checked="true"] input[type="checkbox"]')).not.toBeNull();
    // An edit before then changes what the editor holds, not the form of the text as read.
    act(() => {
      editor!.commands.insertContentAt(editor!.state.doc.content.size - 1, 'x');
    });
    await vi.waitFor(() => expect(later).toHaveBeenCalledTimes(1));
    expect(later).toHaveBeenCalledWith(normalized);
    first.unmount();
    expect(later).toHaveBeenCalledTimes(1);

    // The flush writes it at once, and only once.
    const now = vi.fn();
    let flush: (() => void) | null = null;
    const second = render(<MarkdownEditor document={testDocument(raw, { normalized: now, setFlush: (f) => (flush = f) })} />);
    flush!();
    expect(now).toHaveBeenCalledWith(normalized);
    second.unmount();
    expect(now).toHaveBeenCalledTimes(1);
  });

  test('a pending view-state report is dropped on unmount', () => {
    vi.useFakeTimers();
    const onView = vi.fn();
    let editor: Editor | null = null;
    const { unmount } = render(<MarkdownEditor document={testDocument('abc')} onViewStateChange={onView} onReady={(e) => (editor = e)} />);
    act(() => {
      editor!.commands.setTextSelection(2);
    });
    unmount();
    vi.advanceTimersByTime(1000);
    expect(onView).not.toHaveBeenCalled();
    vi.useRealTimers();
  });
});

test('SourceView: the text under its label without spell checking, the whole text through the flush, a new text from outside shown', () => {
  const onChange = vi.fn();
  let flush: (() => void) | null = null;
  const document = testDocument('# a\n\nb', { changed: onChange, setFlush: (f) => (flush = f) });
  const { container, rerender } = render(<SourceView document={document} value={'# a\n\nb'} />);
  const box = container.querySelector('.source-view')!;
  const area = box.querySelector('[contenteditable="true"]')!;
  expect(area.getAttribute('aria-label')).toBe('Markdown source');
  expect(area.getAttribute('spellcheck')).toBe('false');
  const view = EditorView.findFromDOM(box as HTMLElement)!;
  expect(view.state.doc.toString()).toBe('# a\n\nb');

  act(() => view.dispatch({ changes: { from: 3, insert: '!' } }));
  flush!();
  expect(onChange).toHaveBeenLastCalledWith('# a!\n\nb');
  // The text it reported comes back as its value: nothing changes, nothing is reported.
  rerender(<SourceView document={document} value={'# a!\n\nb'} />);
  flush!();
  expect(onChange).toHaveBeenCalledTimes(1);

  rerender(<SourceView document={document} value="other" />);
  expect(view.state.doc.toString()).toBe('other');
  flush!();
  expect(onChange).toHaveBeenCalledTimes(1);
});

test('SourceView going: what was typed last is handed over, unless the document no longer takes it', () => {
  for (const orphaned of [false, true]) {
    const onChange = vi.fn();
    const document = testDocument('ab', { changed: onChange, orphaned: () => orphaned });
    const { container, unmount } = render(<SourceView document={document} value="ab" />);
    const view = EditorView.findFromDOM(container.querySelector('.source-view') as HTMLElement)!;
    act(() => view.dispatch({ changes: { from: 2, insert: 'c' } }));
    unmount();
    expect(onChange.mock.calls, `orphaned: ${orphaned}`).toEqual(orphaned ? [] : [['abc']]);
  }
});

test('SourceView with a flush: the whole text after a pause in typing, at once on request, and when it goes', () => {
  vi.useFakeTimers();
  try {
    const onChange = vi.fn();
    const onPending = vi.fn();
    const onEdit = vi.fn();
    let flush: (() => void) | null = null;
    const props = { document: testDocument('ab', { changed: onChange, pending: onPending, edited: onEdit, setFlush: (f) => (flush = f) }) };
    const { container, rerender, unmount } = render(<SourceView value="ab" {...props} />);
    const view = EditorView.findFromDOM(container.querySelector('.source-view') as HTMLElement)!;

    act(() => view.dispatch({ changes: { from: 2, insert: 'c' } }));
    act(() => view.dispatch({ changes: { from: 3, insert: 'd' } }));
    expect(onPending).toHaveBeenCalledTimes(1);
    expect(onEdit).toHaveBeenCalledTimes(2);
    expect(onChange).not.toHaveBeenCalled();
    vi.advanceTimersByTime(deferredReportDelayMs);
    expect(onChange).toHaveBeenCalledTimes(1);
    expect(onChange).toHaveBeenLastCalledWith('abcd');
    // The reported text coming back as the value changes nothing.
    rerender(<SourceView value="abcd" {...props} />);
    expect(view.state.doc.toString()).toBe('abcd');

    act(() => view.dispatch({ changes: { from: 4, insert: 'e' } }));
    flush!();
    expect(onChange).toHaveBeenLastCalledWith('abcde');
    vi.advanceTimersByTime(deferredReportDelayMs);
    expect(onChange).toHaveBeenCalledTimes(2);

    act(() => view.dispatch({ changes: { from: 5, insert: 'f' } }));
    unmount();
    expect(onChange).toHaveBeenLastCalledWith('abcdef');
    expect(flush).toBeNull();
  } finally {
    vi.useRealTimers();
  }
});
