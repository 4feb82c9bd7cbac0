import { describe, expect, test } from 'vitest';
import { resolveImageTarget } from './resolveImageTarget';

const file = (path: string) => ({ kind: 'file', path });
const url = (u: string) => ({ kind: 'url', url: u });
const none = { kind: 'unresolvable' };

describe('resolveImageTarget', () => {
  test.each([
    ['a relative source', 'img/a.png', '/home/u/notes.md', file('/home/u/img/a.png')],
    ['dot, empty and parent segments', './img//../pics/./a.png', '/home/u/notes.md', file('/home/u/pics/a.png')],
    ['parents never climb above the first segment', '../../../../a.png', '/home/u/notes.md', file('/a.png')],
    ['a document at the root', 'a.png', '/notes.md', file('/a.png')],
    ['percent escapes decoded', 'my%20pics/%C3%A9t%C3%A9.png', '/d/n.md', file('/d/my pics/été.png')],
    ['an escape run that is not UTF-8 stays', 'a%FF.png', '/d/n.md', file('/d/a%FF.png')],
    ['surrounding space trimmed', '  a.png ', '/d/n.md', file('/d/a.png')],
    ['a backslash is part of a name here', 'a\\b.png', '/d/n.md', file('/d/a\\b.png')],
    ['a folder written with backslashes', '..\\img\\a.png', 'C:\\docs\\sub\\n.md', file('C:\\docs\\img\\a.png')],
    ['an absolute path', '/srv/a.png', null, file('/srv/a.png')],
    ['a percent-encoded absolute path', '%2Fsrv%2Fa%20b.png', null, file('/srv/a b.png')],
    ['a share path', '\\\\server\\a.png', null, file('\\\\server\\a.png')],
    ['a drive path', 'C:/pics/a.png', null, file('C:/pics/a.png')],
    ['a web address', 'https://example.com/a.png', '/d/n.md', url('https://example.com/a.png')],
    ['a scheme-relative address', '//example.com/a.png', null, url('//example.com/a.png')],
    ['a data address', 'data:image/png;base64,AAAA', null, url('data:image/png;base64,AAAA')],
    ['a relative source without a document path', 'a.png', null, none],
    ['a document path without a folder', 'a.png', 'notes.md', none],
    ['an empty source', '   ', '/d/n.md', none],
    ['no source', null, '/d/n.md', none],
  ])('%s', (_name, source, documentPath, expected) => {
    expect(resolveImageTarget(source, documentPath)).toEqual(expected);
  });
});
