import { afterEach, describe, expect, it, vi } from 'vitest';
import { getVersion } from './app';
import { invoke, listen, setTransport } from './bridge';
import { installFakeBridge } from './fakeBridge';
import { createWebKitTransport, type HostMessenger, type HostReply } from './webkitTransport';
import { getCurrentWindow } from './window';

describe('bridge', () => {
  afterEach(() => setTransport(null));

  it('passes the host rejection through unchanged', async () => {
    setTransport({
      invoke: async () => Promise.reject({ kind: 'NotFound' }),
      listen: async () => () => {},
    });
    await expect(invoke('read_document', { path: '/x' })).rejects.toEqual({ kind: 'NotFound' });
  });
});

// A messenger that answers like the host: `answer` gets the command and the
// parsed arguments.
function messenger(answer: (cmd: string, args: unknown) => HostReply) {
  const posted: { cmd: string; args: string }[] = [];
  const m: HostMessenger = {
    postMessage: async (msg) => {
      posted.push(msg);
      return answer(msg.cmd, JSON.parse(msg.args));
    },
  };
  return { m, posted };
}

describe('WebKit transport', () => {
  afterEach(() => {
    setTransport(null);
    delete window.__lq_deliver;
  });

  it('sends the command with its arguments as JSON text and resolves with the reply', async () => {
    const { m, posted } = messenger((cmd, args) => ({ ok: true, value: { cmd, args } }));
    setTransport(createWebKitTransport(m));
    await expect(invoke('read_document', { path: '/a b/é.md', n: 1 })).resolves.toEqual({
      cmd: 'read_document',
      args: { path: '/a b/é.md', n: 1 },
    });
    expect(posted[0]).toEqual({ cmd: 'read_document', args: '{"path":"/a b/é.md","n":1}' });
  });

  it('reads a reply that comes as JSON text', async () => {
    const entries = [{ name: 'a.md', path: '/d/a.md', isDir: false }];
    const { m } = messenger(() => ({ ok: true, json: JSON.stringify({ entries, truncated: false }) }));
    setTransport(createWebKitTransport(m));
    await expect(invoke('list_markdown_folder', { path: '/d' })).resolves.toEqual({ entries, truncated: false });
  });

  describe('long texts fetched apart from the reply', () => {
    // A fetcher over `bodies` that records what was asked, and fails for addresses it lacks.
    function fetcher(bodies: Record<string, string>) {
      const asked: string[] = [];
      const fetchPart = async (address: string) => {
        asked.push(address);
        if (!(address in bodies)) throw new Error('the host answered 404');
        return bodies[address];
      };
      return { fetchPart, asked };
    }

    it.each([
      [
        'a field of a record, in parts',
        { ok: true, value: { path: '/a.md', content: '' }, texts: [{ at: ['content'], parts: ['/.reply/t/0', '/.reply/t/1'] }] },
        { path: '/a.md', content: '\uFEFF# Titlé 😀 and the rest' },
      ],
      [
        'the whole reply',
        { ok: true, value: '', texts: [{ at: [], parts: ['/.reply/w/0'] }] },
        'whole text',
      ],
      [
        'items of a list inside a reply read as JSON text',
        {
          ok: true,
          json: JSON.stringify({ docs: [{ text: '' }, { text: 'short' }], more: [''] }),
          texts: [
            { at: ['docs', 0, 'text'], parts: ['/.reply/a/0'] },
            { at: ['more', 0], parts: ['/.reply/b/0'] },
          ],
        },
        { docs: [{ text: 'first' }, { text: 'short' }], more: ['second'] },
      ],
    ] as [string, HostReply, unknown][])('puts back %s', async (_name, reply, expected) => {
      const { fetchPart, asked } = fetcher({
        '/.reply/t/0': '\uFEFF# Titlé 😀',
        '/.reply/t/1': ' and the rest',
        '/.reply/w/0': 'whole text',
        '/.reply/a/0': 'first',
        '/.reply/b/0': 'second',
      });
      setTransport(createWebKitTransport(messenger(() => reply).m, fetchPart));
      await expect(invoke('read_document', { path: '/a.md' })).resolves.toEqual(expected);
      expect(asked.sort()).toEqual(reply.ok && reply.texts ? reply.texts.flatMap((t) => t.parts).sort() : []);
    });

    it('rejects with a ReadFailed error naming the command when a part cannot be fetched', async () => {
      const { fetchPart } = fetcher({ '/.reply/t/0': 'x' });
      const reply: HostReply = { ok: true, value: { content: '' }, texts: [{ at: ['content'], parts: ['/.reply/t/0', '/.reply/t/1'] }] };
      setTransport(createWebKitTransport(messenger(() => reply).m, fetchPart));
      const failure = invoke('read_document', { path: '/a.md' });
      await expect(failure).rejects.toMatchObject({ kind: 'ReadFailed' });
      await expect(failure).rejects.toThrow('The text of the reply to read_document could not be fetched: the host answered 404');
    });
  });

  it.each([
    ['an error object', { kind: 'NotFound' }],
    ['an argument-rejection text', 'invalid args `path` for command read_document'],
    ['null', null],
  ])('rejects with exactly what the host rejected with: %s', async (_name, error) => {
    const { m } = messenger(() => ({ ok: false, error }));
    setTransport(createWebKitTransport(m));
    await expect(invoke('read_document', {})).rejects.toEqual(error);
  });

  it('asks the host for an event once and delivers it to every handler until they unlisten', async () => {
    const { m, posted } = messenger(() => ({ ok: true, value: null }));
    setTransport(createWebKitTransport(m));
    const a = vi.fn();
    const b = vi.fn();
    const stopA = await listen('menu', a);
    const stopB = await listen('menu', b);
    expect(posted.map((p) => p.cmd)).toEqual(['plugin:event|listen']);
    expect(window.__lq_deliver!('menu', 'file.new')).toBe(2);
    expect(window.__lq_deliver!('other', 1)).toBe(0);
    expect(a).toHaveBeenCalledWith({ event: 'menu', payload: 'file.new' });
    expect(b).toHaveBeenCalledTimes(1);
    stopA();
    window.__lq_deliver!('menu', 'file.open');
    expect(a).toHaveBeenCalledTimes(1);
    expect(b).toHaveBeenCalledTimes(2);
    stopB();
    await Promise.resolve();
    expect(posted.map((p) => p.cmd)).toEqual(['plugin:event|listen', 'plugin:event|unlisten']);
  });

  it('keeps delivering to other handlers when one throws, and counts only those that took it', async () => {
    const { m } = messenger(() => ({ ok: true, value: null }));
    setTransport(createWebKitTransport(m));
    const spy = vi.spyOn(console, 'error').mockImplementation(() => {});
    const good = vi.fn();
    await listen('x', () => {
      throw new Error('boom');
    });
    await listen('x', good);
    expect(window.__lq_deliver!('x', 2)).toBe(1);
    expect(good).toHaveBeenCalledOnce();
    spy.mockRestore();
  });
});

describe('fake bridge', () => {
  it('answers from its handlers, records calls and rejects unknown commands like the host', async () => {
    const fake = installFakeBridge({ label: 'editor-1' });
    try {
      fake.on('plugin:app|version', () => '0.9.8');
      await expect(getVersion()).resolves.toBe('0.9.8');
      await expect(invoke('nope')).rejects.toBe('Command nope not found');
      expect(fake.calls.map((c) => c.cmd)).toEqual(['plugin:app|version', 'nope']);
      expect(getCurrentWindow().label).toBe('editor-1');
    } finally {
      fake.uninstall();
    }
  });

  it('lets a close handler keep the window, and destroys it otherwise', async () => {
    const fake = installFakeBridge();
    try {
      fake.on('plugin:window|destroy', () => null);
      let keep = true;
      await getCurrentWindow().onCloseRequested((e) => {
        if (keep) e.preventDefault();
      });
      fake.emit('lq://close-requested');
      await new Promise((r) => setTimeout(r, 0));
      expect(fake.callsTo('plugin:window|destroy')).toHaveLength(0);
      keep = false;
      fake.emit('lq://close-requested');
      await new Promise((r) => setTimeout(r, 0));
      expect(fake.callsTo('plugin:window|destroy')).toHaveLength(1);
    } finally {
      fake.uninstall();
    }
  });
});
