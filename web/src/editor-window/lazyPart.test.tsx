import { act, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { lazyPart, lazyPartFailure } from './lazyPart';

function Greeting({ name }: { name: string }) {
  return <p>hello {name}</p>;
}

const settle = () => act(() => new Promise<void>((resolve) => setTimeout(resolve, 0)));

describe('lazyPart', () => {
  it('draws the loaded part with its props, loading its code once for every instance', async () => {
    const load = vi.fn(() => Promise.resolve(Greeting));
    const Part = lazyPart(load, 'The greeting');
    const onLoadError = vi.fn();
    const { rerender } = render(<Part name="a" onLoadError={onLoadError} />);
    expect(screen.queryByText(/hello/)).toBeNull();
    await settle();
    expect(screen.getByText('hello a')).toBeTruthy();
    rerender(
      <>
        <Part name="b" onLoadError={onLoadError} />
        <Part name="c" onLoadError={onLoadError} />
      </>,
    );
    expect(screen.getByText('hello b')).toBeTruthy();
    expect(screen.getByText('hello c')).toBeTruthy();
    expect(load).toHaveBeenCalledTimes(1);
    expect(onLoadError).not.toHaveBeenCalled();
  });

  it('says when the code could not be loaded, and tries again when shown again', async () => {
    const load = vi.fn<() => Promise<typeof Greeting>>().mockRejectedValueOnce(new Error('chunk missing')).mockResolvedValueOnce(Greeting);
    const Part = lazyPart(load, 'The greeting');
    const onLoadError = vi.fn();
    const quiet = vi.spyOn(console, 'error').mockImplementation(() => {});
    const first = render(<Part name="x" onLoadError={onLoadError} />);
    await settle();
    expect(onLoadError).toHaveBeenCalledExactlyOnceWith(lazyPartFailure('The greeting'));
    expect(first.container.textContent).toBe('');
    first.unmount();
    render(<Part name="y" onLoadError={onLoadError} />);
    await settle();
    expect(screen.getByText('hello y')).toBeTruthy();
    expect(load).toHaveBeenCalledTimes(2);
    expect(onLoadError).toHaveBeenCalledTimes(1);
    quiet.mockRestore();
  });

  it('preloads without drawing, and a failed preload leaves the next show to try again', async () => {
    const load = vi.fn<() => Promise<typeof Greeting>>().mockRejectedValueOnce(new Error('offline')).mockResolvedValue(Greeting);
    const Part = lazyPart(load, 'The greeting');
    await Part.preload();
    await Part.preload();
    expect(load).toHaveBeenCalledTimes(2);
    render(<Part name="z" onLoadError={() => {}} />);
    expect(screen.getByText('hello z')).toBeTruthy();
  });
});
