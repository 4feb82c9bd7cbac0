import { describe, expect, it } from 'vitest';
import {
  basename,
  clearIfSame,
  dirname,
  displayTitle,
  exportFileName,
  fileExtension,
  imageExtensions,
  isImagePath,
  isMarkdownPath,
  joinPath,
  pathSeparator,
  rebasePath,
  replaceExtension,
  stripExtension,
} from './paths';

describe('fileExtension', () => {
  it.each([
    ['C:\\notes\\Read.Me.MD', 'md'],
    ['C:\\my.folder\\README', ''],
    ['/home/u/my.folder/README', ''],
    ['notes.', ''],
    ['notes', ''],
    ['.gitignore', 'gitignore'],
    ['/a/b.tar.GZ', 'gz'],
    ['', ''],
  ])('%j -> %j', (path, ext) => {
    expect(fileExtension(path)).toBe(ext);
  });
});

describe('isMarkdownPath and isImagePath', () => {
  it.each([
    ['notes.MARKDOWN', true, false],
    ['a.md', true, false],
    ['a.mdx', false, false],
    ['photo.JPEG', false, true],
    ['photo.tiff', false, false],
    ['x.svg', false, true],
    ['md', false, false],
  ])('%j: markdown %s, image %s', (path, md, image) => {
    expect([isMarkdownPath(path), isImagePath(path)]).toEqual([md, image]);
  });

  it('knows the seven image extensions', () => {
    expect(imageExtensions).toEqual(['png', 'jpg', 'jpeg', 'gif', 'webp', 'svg', 'bmp']);
  });
});

describe('stripExtension and replaceExtension', () => {
  it.each([
    ['archive.tar.gz', 'archive.tar', 'archive.tar.html'],
    ['.bashrc', '.bashrc', '.bashrc.html'],
    ['README', 'README', 'README.html'],
    ['notes.md', 'notes', 'notes.html'],
  ])('%j -> %j, %j', (name, stripped, replaced) => {
    expect(stripExtension(name)).toBe(stripped);
    expect(replaceExtension(name, 'html')).toBe(replaced);
  });
});

describe('basename', () => {
  it.each([
    ['C:\\docs\\a.md', 'a.md'],
    ['/home/u/a.md', 'a.md'],
    ['/home/u/', '/home/u/'],
    ['C:\\docs\\', 'C:\\docs\\'],
    ['a.md', 'a.md'],
    ['', ''],
    ['/home/u/a\\b.md', 'a\\b.md'],
  ])('%j -> %j', (path, name) => {
    expect(basename(path)).toBe(name);
  });
});

describe('pathSeparator', () => {
  it.each([
    ['C:\\docs\\a.md', '\\'],
    ['/home/u/a.md', '/'],
    ['C:\\docs/a.md', '/'],
    ['a.md', '/'],
  ])('%j -> %j', (path, sep) => {
    expect(pathSeparator(path)).toBe(sep);
  });
});

describe('dirname', () => {
  it.each([
    ['C:\\docs\\a.md', 'C:\\docs'],
    ['C:\\a.md', 'C:'],
    ['/a.md', '/'],
    ['/home/u/a.md', '/home/u'],
    ['a.md', null],
    ['a\\b', 'a'],
  ])('%j -> %j', (path, dir) => {
    expect(dirname(path)).toBe(dir);
  });
});

describe('joinPath', () => {
  it.each([
    ['C:\\docs', 'a.md', 'C:\\docs\\a.md'],
    ['C:\\docs\\', 'a.md', 'C:\\docs\\a.md'],
    ['/home/u', 'a.md', '/home/u/a.md'],
    ['/', 'a.md', '/a.md'],
    ['C:', 'a.md', 'C:/a.md'],
  ])('%j + %j -> %j', (folder, name, joined) => {
    expect(joinPath(folder, name)).toBe(joined);
  });
});

describe('rebasePath', () => {
  it.each([
    ['C:\\docs\\old\\a.md', 'C:\\docs\\old', 'C:\\docs\\new', 'C:\\docs\\new\\a.md'],
    ['C:\\docs\\old', 'C:\\docs\\old', 'C:\\docs\\new', 'C:\\docs\\new'],
    ['C:\\docs\\older\\a.md', 'C:\\docs\\old', 'C:\\docs\\new', null],
    [null, 'C:\\docs\\old', 'C:\\docs\\new', null],
    ['/d/old/sub/a.md', '/d/old', '/e/new', '/e/new/sub/a.md'],
    ['/d/old/a.md', '/d/old/', '/d/new', '/d/new/a.md'],
    ['/d/Old/a.md', '/d/old', '/d/new', null],
  ])('%j from %j to %j -> %j', (path, from, to, result) => {
    expect(rebasePath(path, from, to)).toBe(result);
  });
});

describe('displayTitle and exportFileName', () => {
  it.each([
    [null, 'Untitled', 'Untitled.html'],
    ['', '', 'Untitled.html'],
    ['C:\\docs\\notes.md', 'notes.md', 'notes.html'],
    ['/home/u/README', 'README', 'README.html'],
    ['/home/u/archive.tar.md', 'archive.tar.md', 'archive.tar.html'],
  ])('%j -> %j, %j', (path, title, exportName) => {
    expect(displayTitle(path)).toBe(title);
    expect(exportFileName(path)).toBe(exportName);
  });
});

describe('clearIfSame', () => {
  it.each([
    ['a', 'a', null],
    ['b', 'a', 'b'],
    [null, 'a', null],
  ])('%j releasing %j -> %j', (current, value, result) => {
    expect(clearIfSame(current, value)).toBe(result);
  });
});
