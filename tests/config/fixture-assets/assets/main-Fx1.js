import "./chunk.mjs";
console.log("main");
