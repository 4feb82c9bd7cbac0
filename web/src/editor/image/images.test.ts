// @vitest-environment jsdom
import type { Editor } from '@tiptap/core';
import { DOMParser as PMDOMParser } from '@tiptap/pm/model';
import { NodeSelection } from '@tiptap/pm/state';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { setDialogHandler, type DialogRequest } from '../../foundation/dialogs';
import { installFakeHost, type FakeHost } from '../../foundation/testing';
import { editorToMarkdown } from '../markdown/conversions';
import { editorWith } from '../test/builder';
import { altTextFromPath, imageFilesFromClipboard, imageFilesFromPastedSlice, insertImageFiles, insertImageFromPath, pickImage } from './imageInsertion';
import { resizedWidth } from './ImageNodeView';
import { imageSourceCache } from './imageSourceCache';
import { imageToolbarActions, notAFileMessage, parseWidthInput, widthInputMessage } from './imageToolbarActions';

let host: FakeHost;
let editor: Editor | null = null;
const errors: string[] = [];
beforeEach(() => {
  host = installFakeHost();
  errors.length = 0;
  imageSourceCache.clear();
});
afterEach(() => {
  editor?.destroy();
  editor = null;
  setDialogHandler(null);
});

const png = (name: string, type = 'image/png') => {
  const file = new File([new Uint8Array([1, 2, 3])], name, { type });
  // jsdom's files cannot be read as bytes.
  Object.defineProperty(file, 'arrayBuffer', { value: async () => new Uint8Array([1, 2, 3]).buffer });
  return file;
};
const transfer = (files: File[], items: { kind: string; file: File | null }[] = []) =>
  ({ files, items: items.map((i) => ({ kind: i.kind, getAsFile: () => i.file })) }) as unknown as DataTransfer;
const settle = () => new Promise((r) => setTimeout(r, 0));

describe('imageFilesFromClipboard', () => {
  test('image files in order with their extensions; other files left out', () => {
    const found = imageFilesFromClipboard(transfer([png('a.png'), png('b.txt', 'text/plain'), png('c', 'IMAGE/JPEG; q=1'), png('d.svg', 'image/svg+xml')]));
    expect(found.map((f) => [f.file.name, f.extension])).toEqual([
      ['a.png', 'png'],
      ['c', 'jpg'],
      ['d.svg', 'svg'],
    ]);
  });
  test('without files, the items of kind file', () => {
    const data = transfer([], [{ kind: 'string', file: null }, { kind: 'file', file: null }, { kind: 'file', file: png('x.gif', 'image/gif') }]);
    expect(imageFilesFromClipboard(data).map((f) => f.extension)).toEqual(['gif']);
  });
  test('no data, no files', () => {
    expect(imageFilesFromClipboard(null)).toEqual([]);
  });
});

describe('imageFilesFromPastedSlice', () => {
  /** The webview's blob addresses of this page, each answering a blob of the given type (null: not readable). */
  function blobs(types: Record<string, string | null>) {
    vi.stubGlobal('fetch', async (src: string) => {
      const type = types[src];
      if (type === null || type === undefined) throw new TypeError('Load failed');
      return { blob: async () => new Blob([new Uint8Array([1, 2, 3])], { type }) };
    });
  }
  afterEach(() => vi.unstubAllGlobals());
  const pasted = (html: string) => {
    editor = editorWith('x');
    const dom = document.createElement('div');
    dom.innerHTML = html;
    return editorSliceOf(editor, dom);
  };
  const editorSliceOf = (ed: Editor, dom: HTMLElement) =>
    PMDOMParser.fromSchema(ed.schema).parseSlice(dom);

  test('the pictures at blob addresses read back as files in order; unreadable ones and other types left out', async () => {
    blobs({ 'blob:lq://localhost/1': 'image/png', 'blob:lq://localhost/2': 'image/tiff', 'blob:lq://localhost/3': null, 'blob:lq://localhost/4': 'image/jpeg' });
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const slice = pasted(
      '<p><img src="blob:lq://localhost/1"><img src="blob:lq://localhost/2"> <img src="blob:lq://localhost/3"><img src="blob:lq://localhost/4"></p>',
    );
    const found = await imageFilesFromPastedSlice(slice);
    expect(found!.map((f) => [f.file.type, f.extension])).toEqual([
      ['image/png', 'png'],
      ['image/jpeg', 'jpg'],
    ]);
  });

  test.each([
    ['text only', '<p>words</p>'],
    ['an image on the web', '<p><img src="https://example.com/a.png"></p>'],
    ['an image file of the document', '<p><img src="assets/a.png"></p>'],
  ])('%s: no pictures of the webview', (_what, html) => {
    expect(imageFilesFromPastedSlice(pasted(html))).toBeNull();
  });
});

test.each([
  ['/home/u/Pictures/Sunset at sea.jpeg', 'Sunset at sea'],
  ['/tmp/archive.tar.gz', 'archive.tar'],
  ['', ''],
])('the alt text of %s', (path, alt) => {
  expect(altTextFromPath(path)).toBe(alt);
});

test.each([
  [10, 5, 800, 32],
  [100, 50.4, 800, 150],
  [700, 400, 800, 800],
  [700, 4000, 0, 4700],
])('a %i px image dragged %f px in a %i px editor is %i px wide', (start, moved, container, width) => {
  expect(resizedWidth(start, moved, container)).toBe(width);
});

describe('inserting', () => {
  const context = (documentPath: string | null) => ({ editor, documentPath, preferences: null, onError: (m: string) => errors.push(m) });

  test('pasted files go to the host at once and are inserted in clipboard order; a failed one is left out', async () => {
    editor = editorWith('x');
    const answers: ((v: unknown) => void)[] = [];
    host.on('insert_image_from_bytes', (args) => {
      if (args.extension === 'gif') throw { kind: 'WriteFailed' };
      return new Promise((resolve) => answers.push(resolve));
    });
    const done = insertImageFiles(context('/d/notes.md'), [
      { file: png('1.png'), extension: 'png' },
      { file: png('2.gif', 'image/gif'), extension: 'gif' },
      { file: png('3.png'), extension: 'png' },
    ]);
    await new Promise((r) => setTimeout(r, 20));
    expect(host.calls.filter((c) => c.cmd === 'insert_image_from_bytes')).toHaveLength(3);
    expect(host.calls[0].args).toMatchObject({ markdownPath: '/d/notes.md', bytes: [1, 2, 3], extension: 'png', options: { behavior: 'copyToAssets', assetsFolderName: '' } });
    // The second answer comes first: the order stays the clipboard's.
    answers[1]('assets/b (2).png');
    answers[0]('assets/a.png');
    await done;
    expect(editorToMarkdown(editor)).toBe('![](assets/a.png)![](assets/b%20%282%29.png)x');
    expect(errors).toHaveLength(1);
  });

  test('a document without a path takes no image and says so once', async () => {
    editor = editorWith('x');
    await insertImageFiles(context(null), [
      { file: png('1.png'), extension: 'png' },
      { file: png('2.png'), extension: 'png' },
    ]);
    await pickImage(context(null));
    expect(errors).toEqual(['Save this document first, then try again.', 'Save this document first, then try again.']);
    expect(host.calls).toEqual([]);
    expect(editorToMarkdown(editor)).toBe('x');
  });

  test('a picked file is stored and inserted with its name as alt text', async () => {
    editor = editorWith('x');
    host.on('open_image_file_dialog', () => '/home/u/My Cat.png');
    host.on('insert_image_from_file', () => 'assets/My Cat.png');
    await pickImage(context('/d/notes.md'));
    expect(host.calls.find((c) => c.cmd === 'insert_image_from_file')!.args).toMatchObject({ markdownPath: '/d/notes.md', sourcePath: '/home/u/My Cat.png' });
    expect(editorToMarkdown(editor)).toBe('![My Cat](assets/My%20Cat.png)x');
  });

  test('a failed insertion shows its error and changes nothing', async () => {
    editor = editorWith('x');
    host.on('insert_image_from_file', () => {
      throw { kind: 'NotFound' };
    });
    await insertImageFromPath(context('/d/notes.md'), '/gone.png');
    expect(errors).toHaveLength(1);
    expect(editorToMarkdown(editor)).toBe('x');
  });
});

describe('the image toolbar', () => {
  const answers: (string | null)[] = [];
  const asked: DialogRequest[] = [];
  const select = () => {
    editor!.view.dispatch(editor!.state.tr.setSelection(NodeSelection.create(editor!.state.doc, 1)));
  };
  beforeEach(() => {
    answers.length = 0;
    asked.length = 0;
    setDialogHandler(async (request) => {
      asked.push(request);
      return answers.shift() ?? null;
    });
  });
  const onError = (m: string) => errors.push(m);

  test.each([
    ['', { kind: 'clear' }],
    [' 400 ', { kind: 'width', width: 400 }],
    ['0', { kind: 'invalid' }],
    ['12px', { kind: 'invalid' }],
    ['-3', { kind: 'invalid' }],
    ['４', { kind: 'invalid' }],
  ])('the width answer %j', (text, parsed) => {
    expect(parseWidthInput(text)).toEqual(parsed);
  });

  test('the prompts and what their answers do', async () => {
    editor = editorWith('![cat](a.png "old")');
    select();
    answers.push('A cat');
    await imageToolbarActions.alt(editor);
    expect(asked[0].options).toMatchObject({ title: 'Alt text', message: "Describes the image for screen readers and when it can't load", initialValue: 'cat' });
    answers.push(null);
    await imageToolbarActions.alt(editor);
    expect(editorToMarkdown(editor)).toBe('![A cat](a.png "old")');

    answers.push('');
    await imageToolbarActions.title(editor);
    expect(asked[2].options).toMatchObject({ title: 'Title', message: 'Shown as a tooltip when the pointer rests on the image', initialValue: 'old', allowEmpty: true });
    expect(editorToMarkdown(editor)).toBe('![A cat](a.png)');

    answers.push('abc');
    await imageToolbarActions.width(editor, onError);
    expect(asked[3].options).toMatchObject({ title: 'Width', message: "Width in pixels. Leave empty for the image's own size.", placeholder: 'e.g. 400', initialValue: '' });
    expect(errors).toEqual([widthInputMessage]);
    answers.push('300');
    await imageToolbarActions.width(editor, onError);
    expect(editorToMarkdown(editor)).toBe('<img src="a.png" alt="A cat" width="300">');
    answers.push(null);
    await imageToolbarActions.width(editor, onError);
    expect(asked[5].options.initialValue).toBe('300');
    expect(editorToMarkdown(editor)).toBe('<img src="a.png" alt="A cat" width="300">');
    imageToolbarActions.resetSize(editor);
    expect(editorToMarkdown(editor)).toBe('![A cat](a.png)');
  });

  test('reveal: a file is revealed, an address is refused with a message', async () => {
    editor = editorWith('![x](pics/a.png)');
    editor.commands.setImageDocumentPath('/d/notes.md');
    select();
    await imageToolbarActions.reveal(editor, onError);
    expect(host.calls.find((c) => c.cmd === 'reveal_in_file_manager')!.args).toEqual({ path: '/d/pics/a.png' });
    editor.destroy();
    editor = editorWith('![x](https://example.com/a.png)');
    select();
    await imageToolbarActions.reveal(editor, onError);
    expect(errors).toEqual([notAFileMessage]);
  });

  test('replace puts the new link in and remove deletes the image', async () => {
    editor = editorWith('![x](a.png)');
    select();
    await imageToolbarActions.replace(editor, async () => 'assets/b.png');
    expect(editorToMarkdown(editor)).toBe('![x](assets/b.png)');
    imageToolbarActions.remove(editor);
    expect(editorToMarkdown(editor)).toBe('');
  });
});

describe('the image view', () => {
  const view = () => editor!.view.dom.querySelector('span.lq-image') as HTMLElement;

  test('a file is shown through the host once per path; a refused one stays missing with its label', async () => {
    host.on('allow_image_file', (args) => {
      if (String(args.path).includes('secret')) throw { kind: 'PermissionDenied' };
      return args.path;
    });
    editor = editorWith('![a](pics/a.png) ![](pics/a.png) ![](secret.png "t")');
    editor.commands.setImageDocumentPath('/d/n.md');
    await settle();
    const views = Array.from(editor.view.dom.querySelectorAll('span.lq-image')) as HTMLElement[];
    expect(views.map((v) => v.querySelector('img')!.getAttribute('src'))).toEqual(['lq-image://localhost/d/pics/a.png', 'lq-image://localhost/d/pics/a.png', null]);
    expect(views.map((v) => v.dataset.label)).toEqual(['a', 'pics/a.png', 'secret.png']);
    expect(views[2].dataset.missing).toBe('true');
    expect(views[2].querySelector('img')!.title).toBe('t');
    expect(host.calls.filter((c) => c.cmd === 'allow_image_file').map((c) => c.args.path)).toEqual(['/d/pics/a.png', '/d/secret.png']);
    // The image loads: no longer missing.
    views[0].querySelector('img')!.dispatchEvent(new Event('load'));
    expect(views[0].dataset.missing).toBeUndefined();
  });

  test('a relative source without a document path is missing and asks nothing', async () => {
    editor = editorWith('![](a.png)');
    await settle();
    expect(view().dataset.missing).toBe('true');
    expect(host.calls).toEqual([]);
  });

  test('a width shows on the picture', () => {
    editor = editorWith('<img src="https://example.com/a.png" width="120">');
    expect(view().querySelector('img')!.getAttribute('width')).toBe('120');
    expect(view().querySelector('img')!.getAttribute('src')).toBe('https://example.com/a.png');
  });
});

describe('the HTML form', () => {
  test('text attributes of images and links read from HTML stay text', () => {
    editor = editorWith('');
    const element = document.createElement('div');
    element.innerHTML = '<p><img src="7" alt="1" title="true"><a href="http://e.com" title="0">x</a></p>';
    const parsed = PMDOMParser.fromSchema(editor.schema).parse(element);
    const paragraph = parsed.firstChild!;
    expect(paragraph.child(0).attrs).toMatchObject({ src: '7', alt: '1', title: 'true' });
    expect(paragraph.child(1).marks[0].attrs).toMatchObject({ href: 'http://e.com', title: '0' });
  });
});
