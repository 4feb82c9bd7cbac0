import { afterEach, describe, expect, it, vi } from 'vitest';
import { fetchReplyPart } from './replyTexts';

describe('fetchReplyPart', () => {
  afterEach(() => vi.unstubAllGlobals());

  it('reads the body as the UTF-8 the host wrote, a leading U+FEFF and bad bytes as browsers read them', async () => {
    const bytes = new Uint8Array([0xef, 0xbb, 0xbf, 0x41, 0xc3, 0xa9, 0xff, 0xf0, 0x9f, 0x98, 0x80]);
    const fetch = vi.fn(async () => new Response(bytes, { status: 200 }));
    vi.stubGlobal('fetch', fetch);
    await expect(fetchReplyPart('/.reply/t/0')).resolves.toBe('\uFEFFAé\uFFFD😀');
    expect(fetch).toHaveBeenCalledWith('/.reply/t/0', { cache: 'no-store' });
  });

  it('fails on an address the host does not answer', async () => {
    vi.stubGlobal('fetch', async () => new Response('', { status: 404 }));
    await expect(fetchReplyPart('/.reply/t/0')).rejects.toThrow('the host answered 404');
  });
});
