import { describe, expect, it } from 'vitest';
import { errorText, errorTexts, isAppError } from './errors';

describe('errorText', () => {
  it.each([
    ['NotFound', 'That file or folder could not be found.'],
    ['PermissionDenied', "LumenQuill doesn't have permission to access that location."],
    ['UnsupportedEncoding', "This file isn't in a text encoding LumenQuill supports (expected UTF-8)."],
    ['TooLarge', 'This file is too large to open in LumenQuill.'],
    ['WriteFailed', 'Saving failed. Your changes are still open in the editor.'],
    ['ReadFailed', 'This file could not be read.'],
    ['InvalidPath', "That location isn't valid."],
    ['InvalidName', 'A name can\'t contain / \\ : * ? " < > | or be "." or "..".'],
    ['AlreadyExists', 'Something with that name already exists here.'],
    ['DeleteFailed', "That item couldn't be moved to the trash."],
    ['ExternalChangeConflict', 'This file changed on disk since it was last opened.'],
    ['DocumentNotSaved', 'Save this document first, then try again.'],
    ['Unknown', 'Something went wrong.'],
  ])('%s reads %j', (kind, text) => {
    expect(errorText({ kind })).toBe(text);
  });

  it('has exactly the thirteen kinds', () => {
    expect(Object.keys(errorTexts)).toHaveLength(13);
  });

  it('spells the invalid-name text with one backslash and five double quotes', () => {
    const t = errorTexts.InvalidName;
    expect([...t].filter((c) => c === '\\')).toHaveLength(1);
    expect([...t].filter((c) => c === '"')).toHaveLength(5);
    expect(t.endsWith('"..".')).toBe(true);
  });

  it.each([
    ['an unknown kind', { kind: 'Exploded' }],
    ['an inherited object key', { kind: 'toString' }],
    ['the framework text', 'Command read_document not found'],
    ['null', null],
    ['undefined', undefined],
    ['a numeric kind', { kind: 3 }],
    ['an Error', new Error('boom')],
  ])('gives the Unknown text for %s', (_label, value) => {
    expect(errorText(value)).toBe('Something went wrong.');
  });
});

describe('isAppError', () => {
  it.each([
    [{ kind: 'NotFound', path: '/x' }, true],
    [Object.create({ kind: 'TooLarge' }), true],
    [{ kind: 7 }, false],
    [{}, false],
    [null, false],
    ['NotFound', false],
  ])('%j -> %s', (value, expected) => {
    expect(isAppError(value)).toBe(expected);
  });
});
